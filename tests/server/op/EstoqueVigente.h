// What the inventory holds for the test company, to compare around a call that may post to it.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/family/estoque/ServidorEstoque.h"

// Its standing movements (their numbers left out) and its balances that are not zero, each as its
// bytes, named by place (LugaresEstoque), the balances sorted. A movement posted and taken back
// leaves it as it was, though the inventory's files keep that movement, removed, its lot and its
// balance, at zero.
std::vector<std::string> EstoqueVigente();

// What the inventory numbers anew when a movement is taken back and posted again, and a comparison
// therefore names by place:
// - a standing movement, by its place in the inventory's list (its key, position and month, to that
//   place), also in the copies of the order files (PPME*.DAT: every record's movement key);
// - a lot of a standing movement, by the place of its data among theirs: a lot made for a movement
//   that was taken back stays in the register, and the lot posted again finds it, or is made after
//   another one that now stands first;
// - the balance a movement added to, by its key alone (the record it holds moves with the lots).
struct LugaresEstoque {
  std::map<uint32_t, uint32_t> movimentos;
  std::map<int32_t, int32_t> lotes;
};
LugaresEstoque LugaresNoEstoque(const std::vector<MovimentoGravadoES>& movimentos);
std::string MovimentoPorLugar(MovimentoGravadoES movimento, const LugaresEstoque& lugares);
std::string ChaveSaldoPorLugar(_REG_ES_CHAVE_SALDOPS chave, const LugaresEstoque& lugares);
std::string NomeiaMovimentosPorLugar(std::string registros, const LugaresEstoque& lugares);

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
// month's missing files too), changes nothing; nor does a record zeroed by a put-back, which
// names no file.
std::vector<std::string> ListadosAusentes(const std::string& controle, const std::set<std::string>& presentes);
