# Writes the service worker from its template (cmake -P, from cmake/web.cmake):
#   -DTEMPLATE=sw.js -DOUT=web/sw.js -DDIR=web "-DFILES=index.html;loader.js;..." ["-DGLOB=art/*.webp;fonts/*.ttf"]
# GLOB adds the files each of its patterns matches under DIR (the atlas pages, as many as the art needs), sorted.
# @LB_WEB_VERSION@ becomes the first 16 hex digits of a SHA-256 over the names and contents of
# FILES, @LB_WEB_FILES@ their names as a JavaScript list. Same build, same version: nothing the
# page loads can change without the cache's name changing with it.
foreach(pattern ${GLOB})
  file(GLOB matched RELATIVE ${DIR} ${DIR}/${pattern})
  list(SORT matched)
  list(APPEND FILES ${matched})
endforeach()
set(digest_input "")
set(names "")
foreach(file ${FILES})
  file(SHA256 ${DIR}/${file} hash)
  string(APPEND digest_input "${file} ${hash}\n")
  if(names)
    string(APPEND names ", ")
  endif()
  string(APPEND names "\"${file}\"")
endforeach()
string(SHA256 version "${digest_input}")
string(SUBSTRING ${version} 0 16 LB_WEB_VERSION)
set(LB_WEB_FILES "${names}")
configure_file(${TEMPLATE} ${OUT} @ONLY)
