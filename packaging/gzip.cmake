# Compresses SOURCE into TARGET as Debian wants its changelogs: no name and
# no time in the header, so the package is the same at every build.
file(READ ${SOURCE} text)
file(WRITE ${TARGET}.tmp "${text}")
execute_process(COMMAND gzip -9nf ${TARGET}.tmp COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${TARGET}.tmp.gz ${TARGET})
