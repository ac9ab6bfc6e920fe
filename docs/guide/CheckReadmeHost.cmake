# Checks that the README's ```cpp block is, verbatim, the host that CI builds against the install.
#     cmake -DREADME=README.md -DHOST=tests/install/main.cpp -P CheckReadmeHost.cmake
cmake_minimum_required(VERSION 3.25)

file(READ "${README}" readme)
file(READ "${HOST}" host)
string(FIND "${readme}" "```cpp\n${host}```" found)
if(found EQUAL -1)
    message(FATAL_ERROR "README.md: the ```cpp block is not ${HOST} as it stands")
endif()
