# Writes the manual page tavelo(1) from the program's own help, so that the two never disagree:
# `tavelo --help` becomes the description, each command's `tavelo COMMAND --help` a subsection.
# cmake -DTAVELO=<program> -DOUTPUT=<tavelo.1> -DVERSION=<x.y.z> -P ManPage.cmake
function(run_help out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${TAVELO} ${ARGN}
    OUTPUT_VARIABLE text RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "tavelo ${ARGN} a échoué (${code})")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Help text as literal lines: backslashes escaped, minus signs kept as such, no line taken for a
# request.
function(as_troff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  set(${out} ".nf\n${text}\n.fi\n" PARENT_SCOPE)
endfunction()

run_help(general --help)
# The commands are the lines of the help's list "Commandes :".
string(REGEX MATCH "Commandes :\n([^\n]+\n)+" list "${general}")
string(REGEX MATCHALL "\n  [a-z]+ " names "${list}")
if(NOT names)
  message(FATAL_ERROR "L'aide ne liste aucune commande.")
endif()

# The first line is the name and purpose; the rest, the description.
string(REGEX MATCH "^[^\n]+" title "${general}")
string(REGEX REPLACE "^Tavelo [^ ]+ — " "" purpose "${title}")
string(REGEX REPLACE "^[^\n]+\n\n" "" description "${general}")
as_troff(description "${description}")

set(page ".\\\" Écrit par cmake/ManPage.cmake d'après « tavelo --help » ; ne pas modifier.\n")
string(APPEND page ".TH TAVELO 1 \"\" \"Tavelo ${VERSION}\" \"Commandes de l'utilisateur\"\n")
string(APPEND page ".SH NOM\ntavelo \\- ${purpose}\n")
string(APPEND page ".SH SYNOPSIS\n.B tavelo\n[\\fIOPTIONS\\fR] [\\fICOMMANDE\\fR [\\fIARGUMENTS\\fR]]\n")
string(APPEND page ".SH DESCRIPTION\n${description}")
string(APPEND page ".SH COMMANDES\n")
foreach(entry ${names})
  string(STRIP "${entry}" name)
  run_help(help ${name} --help)
  as_troff(help "${help}")
  string(APPEND page ".SS ${name}\n${help}")
endforeach()
file(WRITE "${OUTPUT}" "${page}")
