#pragma once
// The single-byte code page of text files the program exchanges with other
// programs (the temporary result file, job files, imported text files):
// Windows-1252, which agrees with Latin-1 outside 0x80-0x9F. Inside the
// program texts are UTF-8.
#include <string>
#include <string_view>

namespace tembra {

// UTF-8 to Windows-1252; a character the code page lacks, and every byte of
// malformed UTF-8, becomes "?".
std::string zuEinzelbyte(std::string_view utf8);
// Windows-1252 to UTF-8; the five unassigned bytes keep their code points,
// or become U+FFFD with unbelegteErsetzen.
std::string ausEinzelbyte(std::string_view bytes, bool unbelegteErsetzen = false);
// Whether the bytes are UTF-8 as far as their lead and continuation bytes
// go: a text that is not is taken to be in the code page.
bool istUtf8(std::string_view bytes);

} // namespace tembra
