#pragma once
// The load-model part of the module Datenbankarbeit (the data store's part
// is data/Datenbankarbeit.h, the engine's engine/Datenbankarbeit.h).

namespace tembra::Datenbankarbeit {

// Start-up check: an OK box "Achtung! Konnte die Datei <Name>.xlsx nicht
// finden." for every registered load model whose workbook is missing. The
// table is not changed.
void pruefeLademodellDateien();

} // namespace tembra::Datenbankarbeit
