a = {}ôÑˆÚ“™ß= a
a[0] =  coroutine.create(function() end)
e = print
