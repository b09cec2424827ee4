# The faces as the documents name them, read from the rows of the face table
# (faces/facetable.cpp), so that a face added there appears in the manual
# page, the package description and XScreenSaver's description without
# another edit:
#   VESPERA_FACE_COUNT  the number in words ("eight")
#   VESPERA_FACE_WORDS  "abacus, bar, ... time and watch"
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../faces/facetable.cpp face_rows
  REGEX "^ *{[0-9]+, QStringLiteral\\(\"[^\"]*\"\\), QStringLiteral\\(\"[^\"]*\"\\)")
set(face_words)
foreach(row ${face_rows})
  string(REGEX REPLACE "^ *{[0-9]+, QStringLiteral\\(\"[^\"]*\"\\), QStringLiteral\\(\"([^\"]*)\"\\).*" "\\1"
    words "${row}")
  list(APPEND face_words "${words}")
endforeach()
list(LENGTH face_words face_count)
if(face_count LESS 2)
  message(FATAL_ERROR "faces/facetable.cpp: no rows of the face table found")
endif()
list(POP_BACK face_words last_face)
list(JOIN face_words ", " VESPERA_FACE_WORDS)
string(APPEND VESPERA_FACE_WORDS " and ${last_face}")
set(number_words zero one two three four five six seven eight nine ten eleven twelve)
if(face_count LESS 13)
  list(GET number_words ${face_count} VESPERA_FACE_COUNT)
else()
  set(VESPERA_FACE_COUNT ${face_count})
endif()
