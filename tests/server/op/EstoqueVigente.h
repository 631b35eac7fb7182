// What the inventory holds for the test company, to compare around a call that may post to it.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/family/estoque/ServidorEstoque.h"

// Its standing movements (their numbers left out) and its balances that are not zero, each as its
// bytes. A movement posted and taken back leaves it as it was, though the inventory's files keep
// that movement, removed.
std::vector<std::string> EstoqueVigente();

// A movement taken back and posted again gets a new number from the inventory, so a comparison
// names each standing movement by its place in the inventory's list (its key, position and month,
// to that place) and in the copies of the order files (PPME*.DAT: every record's movement key).
std::map<uint32_t, uint32_t> LugaresMovimentos(const std::vector<MovimentoGravadoES>& movimentos);
std::string NomeiaMovimentosPorLugar(std::string registros, const std::map<uint32_t, uint32_t>& lugares);

// The files of the company's modules (`arquivos`, as ArquivosModulos gives them) as a comparison
// around a call sees them: the inventory's left out (EstoqueVigente stands for them), and so are
// the lock files "XXMARCA*.DAT", which any session makes; a file of zeros only (empty, or a zero
// header alone) holds no record and counts as missing; the control file QVCTLARQ.DAT counts by
// ListadosAusentes; the copies of the order files name their movements by place.
std::map<std::string, std::string> ArquivosVigentes(const std::map<std::string, std::string>& arquivos);

bool SoZeros(const std::string& bytes);
std::string Maiusculas(std::string texto);
// The names that the control file lists of files that are not there, sorted: a creation of one
// of them is refused (16055), so they are what the control file means for the company. Which
// existing files it lists, and in what order sessions created them (a reading session makes a
// month's missing files too), changes nothing.
std::vector<std::string> ListadosAusentes(const std::string& controle, const std::set<std::string>& presentes);
