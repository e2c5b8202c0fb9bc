# Writes the text of IN into OUT as a C++ character array named NAME.
file(READ "${IN}" content)
file(WRITE "${OUT}" "extern const char ${NAME}[];\nconst char ${NAME}[] = R\"tarvo_embed(${content})tarvo_embed\";\n")
