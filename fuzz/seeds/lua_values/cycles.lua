a = {}
a.self = a
a[1] = a
b = {a, a, {a}}
c = setmetatable({}, {__index = function() error("no") end, __pairs = error})
d = coroutine.create(function() end)
e = print
