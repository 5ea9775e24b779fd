# Writes SHA256SUMS into DIR for every other file there, in the form that
# `sha256sum -c` reads: the hash, two spaces, the file name.
#   cmake -DDIR=<folder> -P checksums.cmake
file(GLOB files RELATIVE "${DIR}" "${DIR}/*")
list(REMOVE_ITEM files SHA256SUMS)
list(SORT files)
set(sums "")
foreach(name IN LISTS files)
  file(SHA256 "${DIR}/${name}" hash)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE "${DIR}/SHA256SUMS" "${sums}")
