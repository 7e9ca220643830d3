a = host(1, "2", true, nil, {}, 6)
b = host(0/0, 1/0, -1/0, "0x10", "  -3.5e2")
host(2^63, -2^63, 1e308 * 10, "1e400", "nan")
c = give()
function f(...)
  d = {...}
  e = select('#', ...)
  host(...)
end
