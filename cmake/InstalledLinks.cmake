# Run by the build (Documents.cmake): copies the Markdown document INPUT to OUTPUT with
# each link that begins with FROM made to begin with the rest.
file(READ "${INPUT}" text)
string(REPLACE "](${FROM}" "](" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
