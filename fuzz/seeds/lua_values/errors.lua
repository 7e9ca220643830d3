a = 1
local ok, err = pcall(host, 1, 2, 3, 4, 5, 6, 7)
b = err
c = {pcall(error, {1, 2})}
function f(x) error(x) end
error(setmetatable({}, {__tostring = function() return "odd" end}))
