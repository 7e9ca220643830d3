local ø‰ßÂß„‚õ™or i = 2, 40 do t = {t, i} end
a = t
local big = {}
for i = 0, 1919000 do big[i] = a end
b = big
c = string.rep("x,+2^53]", 6649)
d = {string.rep("y", 868669)}
