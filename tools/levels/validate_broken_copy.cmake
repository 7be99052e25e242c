# `levels validate` on damaged copies of the content (a missing word text, members of the wrong type, numbers
# past int, a misshapen trash category, a malformed exclusion table): each must fail with exit code 1 and name
# the reason; a crash or a sanitizer stop is a failure.
#   cmake -DLEVELS=<tool> -DCONTENT=<content dir> -DWORK=<scratch dir> -P validate_broken_copy.cmake

cmake_policy(SET CMP0007 NEW)

# Each case: <file under the copy>|<text to replace>|<replacement>|<reason the report must hold>
set(cases
  "localization/en/WordDatabase.json|\"brie\": \"Brie\",||no English text for the word 'Brie'"
  "levels/level_generator.json|\"group\": \"A\"|\"group\": 5|categoryGroupSettings[0].group is number, not a text"
  "levels/trash_level_generator.json|\"trash\": true|\"trash\": \"yes\"|categoryGroupSettings[0].trash is string"
  "levels/generator_profiles/p16.json|\"wordsPlus\": 1,|\"wordsPlus\": 2147483647, \"wordsPerPlus\": 2147483647,|\"wordsPlus\" is 2147483647, not 0 to 1000"
  "levels/levels.json|\"wordsOnStart\"|\"wordsPlus\": 2147483647, \"wordsPerPlus\": 2147483647, \"wordsOnStart\"|does not reveal all"
  "levels/levels.json|\"columnGrid\": 4|\"columnGrid\": \"4\"|columnGrid: expected an integer, found string"
  "levels/default_level_sequence.json|{|garbage|default_level_sequence.json:"
  "levels/levels.json|\"group\": \"trashCategory\"|\"group\": \"Food\"|not 'trashCategory'/'0'"
  "levels/category_exclusions.json|\"categoryExclusions\": |\"categoryExclusions\": \"none\", \"old\": |category_exclusions.json: not an object with a"
)

foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 from)
  list(GET parts 2 to)
  list(GET parts 3 reason)

  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  file(COPY "${CONTENT}/levels" "${CONTENT}/localization" DESTINATION "${WORK}")
  set(path "${WORK}/${file}")
  file(READ "${path}" before)
  string(FIND "${before}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the copy could not be broken: no '${from}' in ${file}")
  endif()
  string(SUBSTRING "${before}" 0 ${at} head)
  string(LENGTH "${from}" length)
  math(EXPR rest "${at} + ${length}")
  string(SUBSTRING "${before}" ${rest} -1 tail)
  file(WRITE "${path}" "${head}${to}${tail}")

  execute_process(COMMAND "${LEVELS}" validate "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(REMOVE_RECURSE "${WORK}")
  if(NOT rc STREQUAL "1")
    message(FATAL_ERROR "levels validate on ${file} (${reason}) ended with '${rc}', not a report:\n${out}\n${err}")
  endif()
  string(FIND "${err}" "${reason}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "levels validate failed on ${file} without the reason '${reason}':\n${err}")
  endif()
endforeach()
