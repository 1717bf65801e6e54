# mivo_read_ranks(<table> <names>): a flat list of "<name> <rank>" pairs, as
# the include and link checks list their layers. Sets rank_<name> to its rank
# and <names> to the names in order, in the caller's scope.
macro(mivo_read_ranks table names)
  set(${names} "")
  list(LENGTH ${table} mivo_rank_count)
  math(EXPR mivo_rank_last "${mivo_rank_count} - 1")
  foreach(mivo_rank_i RANGE 0 ${mivo_rank_last} 2)
    math(EXPR mivo_rank_next "${mivo_rank_i} + 1")
    list(GET ${table} ${mivo_rank_i} mivo_rank_name)
    list(GET ${table} ${mivo_rank_next} mivo_rank_value)
    set("rank_${mivo_rank_name}" ${mivo_rank_value})
    list(APPEND ${names} ${mivo_rank_name})
  endforeach()
endmacro()
