# quoted_includes(PATH OUT): the #include "..." lines of the file PATH, as items
# "<line number>|<included name>" in file order.
function(quoted_includes path out)
  file(STRINGS ${path} lines)
  set(found "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
      list(APPEND found "${number}|${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# split_include(ITEM NUMBER TARGET): the line number and the name of one quoted_includes item.
macro(split_include item number target)
  string(REGEX MATCH "^([0-9]+)\\|(.*)$" _ "${item}")
  set(${number} "${CMAKE_MATCH_1}")
  set(${target} "${CMAKE_MATCH_2}")
endmacro()
