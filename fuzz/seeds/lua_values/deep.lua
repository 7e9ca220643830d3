local t = {}
for i = 1, 40 do t = {t, i} end
a = t
local big = {}
for i = 1, 60000 do big[i] = i end
b = big
c = string.rep("x,", 5000)
d = {string.rep("y", 100000)}
