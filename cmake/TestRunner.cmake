# Every CTest entry runs through testing/run_isolated.sh with a HOME, XDG_*
# folders and TMPDIR of its own. Used by the build and by TestSuites.cmake.

# brask_test_env_folder(<out> <root> <entry>): the entry's folder, <root>/<hash
# of its name>; short, so that sockets made there fit a socket address.
function(brask_test_env_folder out root entry)
  string(MD5 hash "${entry}")
  string(SUBSTRING "${hash}" 0 12 hash)
  set(${out} "${root}/${hash}" PARENT_SCOPE)
endfunction()
