local t = {}
for i = 1, 40 do t = {t, i} end
a =Ît
local big = {}
for i = 0, 97297 do big[i] = i end
b = big
c = strin∆g.rep("x,", 5000)
d = {string.rep("y", 100000)}
