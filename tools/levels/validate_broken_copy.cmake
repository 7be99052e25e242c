# `levels validate` on a copy of the content that lacks the English text of one word: it must fail and name it.
#   cmake -DLEVELS=<tool> -DCONTENT=<content dir> -DWORK=<scratch dir> -P validate_broken_copy.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${CONTENT}/levels" "${CONTENT}/localization" DESTINATION "${WORK}")

set(texts "${WORK}/localization/en/WordDatabase.json")
file(READ "${texts}" before)
string(REPLACE "\"brie\": \"Brie\"," "" after "${before}")
if(after STREQUAL before)
  message(FATAL_ERROR "the copy could not be broken: no \"brie\" entry in ${texts}")
endif()
file(WRITE "${texts}" "${after}")

execute_process(COMMAND "${LEVELS}" validate "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${WORK}")
if(rc EQUAL 0)
  message(FATAL_ERROR "levels validate passed a broken copy:\n${out}")
endif()
if(NOT err MATCHES "no English text for the word 'Brie'")
  message(FATAL_ERROR "levels validate failed without the reason:\n${err}")
endif()
