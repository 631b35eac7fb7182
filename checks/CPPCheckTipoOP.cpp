/*
 * Declares the tests for production-order types and for the users listed under each type. One pass
 * ties together the two files, the rules of the type record and the child level, which finds a
 * type's users from the first record number and the count held in the type. Two functions cover
 * what a table row cannot express: the account, whose test depends on the type's deletion state,
 * and the user, whose filler is tested only after the reference. The constructor just hands the
 * finished declaration to the base class.
 */
#include "checks/CPPCheckTipoOP.h"

#include "checks/PPCheckArquivos.h"
#include "platform/win32/codepage.h"

namespace {
namespace CheckTipoOP {

constexpr uint16_t kTamanhoTipoOP = 256;
constexpr uint16_t kTamanhoUsuario = 16;

// Offsets of the type record.
constexpr uint16_t kPrimeiroUsuario = 4;
// The 4-byte account fills 8 to 11; the 16 reserved bytes tested as zeros follow at 12 and end
// right before the user count at 28.
constexpr uint16_t kContaContabil = 8;
// This is an offset, not a number of users: the count itself is stored at byte 28 of the type.
constexpr int16_t kQuantidadeUsuarios = 28;
constexpr uint16_t kCodigo = 32;
constexpr uint16_t kTamanhoCodigo = 10;
constexpr int16_t kExclusao = 219;

// Offsets of the user record.
constexpr uint16_t kUsuario = 0;
// The user number and the three flags take bytes 0 to 4, and 5 + 11 = 16 reaches the end of the
// user record; a new field there must change both constants.
constexpr uint16_t kFillerUsuario = 5;
constexpr uint16_t kTamanhoFillerUsuario = 11;

// Both deleted and inactive accounts are reported.
constexpr uint8_t kContaExcluidaInativa = 3;

// A type in use must name its account; a deleted one is not asked.
void VerificaConta(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  // Relies on the deletion state that the check holds for the current type, not on the record
  // passed in, so it must be set before this rule runs.
  if (check.GetExcluido()) return;
  const auto conta = PPLeCampo<int32_t>(registro, kContaContabil);
  if (conta == 0) {
    check.Lista(lista).Add("Referência nula para o plano de contas!"_ansi);
    // Leaving here keeps a null account to one line; otherwise number 0 would also be looked up in
    // the chart of accounts.
    return;
  }
  check.ValidaContaContabil(conta, kContaExcluidaInativa, lista);
}

// A user's filler is only looked at once the user is named.
void VerificaUsuario(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  const auto usuario = PPLeCampo<uint16_t>(registro, kUsuario);
  if (usuario == 0) {
    check.Lista(lista).Add("Referência nula para o cadastro de usuários!"_ansi);
    return;
  }
  check.ValidaUsuario(usuario, lista);
  check.ValidaZerosBytes(registro + kFillerUsuario, kTamanhoFillerUsuario, "Filler", lista);
}

// The flags have rows of their own, so they do not depend on the early return in VerificaUsuario.
constexpr PPCampoCheck kCamposUsuario[] = {
    {2, 1, PPRegra::kFlag, "Valor do campo manutenção"_ansi},
    {3, 1, PPRegra::kFlag, "Valor do campo cancelamento"},
    {4, 1, PPRegra::kFlag, "Valor do campo interrupção"_ansi},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaUsuario},
};

// A type that counts users but names no first one reads the header as its first user.
constexpr PPNivelFilho kUsuarios[] = {
    {kPrimeiroUsuario, kQuantidadeUsuarios, 1, "Registro usuário %i -> "_ansi, "",
     "Não foi possível ler o arquivo de permissões!"_ansi, nullptr, kPPSemExclusao, kCamposUsuario, {},
     kPPFilhoSemProgresso | kPPFilhoPorIndice | kPPFilhoDispensarExcluido | kPPFilhoPelaQuantidade},
};

// The five extra texts lie 25 bytes apart and their flags 1 byte apart, in the same order: text 3
// is at 92 + 2 * 25 = 142 and its flag at 220 + 2 = 222.
constexpr PPCampoCheck kCampos[] = {
    {kCodigo, kTamanhoCodigo, PPRegra::kCodigo},
    {42, 50, PPRegra::kTexto, "Descrição"_ansi},
    {92, 25, PPRegra::kTexto, "Texto para inf. extra 1"},
    {117, 25, PPRegra::kTexto, "Texto para inf. extra 2"},
    {142, 25, PPRegra::kTexto, "Texto para inf. extra 3"},
    {167, 25, PPRegra::kTexto, "Texto para inf. extra 4"},
    {192, 25, PPRegra::kTexto, "Texto para inf. extra 5"},
    {220, 1, PPRegra::kFlag, "Obriga Inf Extra 1"},
    {221, 1, PPRegra::kFlag, "Obriga Inf Extra 2"},
    {222, 1, PPRegra::kFlag, "Obriga Inf Extra 3"},
    {223, 1, PPRegra::kFlag, "Obriga Inf Extra 4"},
    {224, 1, PPRegra::kFlag, "Obriga Inf Extra 5"},
    {217, 1, PPRegra::kFlag, "Flag de OP gerada no registro"},
    {kExclusao, 1, PPRegra::kFlag, "Flag de exclusão no registro"_ansi},
    {225, 1, PPRegra::kFlag, "Flag de utilização de múltiplas grades"_ansi},
    {226, 1, PPRegra::kFlag, "Flag realiza entrada da produção em momento diferente ao do apontamento"_ansi},
    {227, 1, PPRegra::kFlag, "Flag apontar ocorrências dos recursos"_ansi},
    {218, 1, PPRegra::kAtivoInativo},
    {230, 26, PPRegra::kZerosBytes, "szFiller"},
    {12, 16, PPRegra::kZerosLongs, "lFiller"},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaConta},
};

// Record 0 of the type file is not tested (nor repaired); the users' record 0 is.
constexpr PPArquivoCheck kArquivos[] = {
    {PPCheckArquivos::kArquivoTipoOPCabecalho, kTamanhoTipoOP, false},
    {PPCheckArquivos::kArquivoTipoOPUsuario, kTamanhoUsuario},
};
// The arguments must keep the order of the format in kPassagens: the code text fills %s and the
// record number %i, as in "Código: ABC; Registro: 7".
constexpr PPArgumentoIdentidade kCodigoRegistro[] = {{PPArgumento::kTexto, kCodigo, kTamanhoCodigo},
                                                     {PPArgumento::kRegistro}};
// kUsuarios refers to the user file as index 1 of kArquivos, so the order of the files there is
// part of this declaration.
constexpr PPPassagem kPassagens[] = {
    {kArquivos, kExclusao, true, {"Código: %s; Registro: %i"_ansi, kCodigoRegistro}, kCampos, kUsuarios},
};
constexpr PPDeclaracaoCheck kDeclaracao{"T I P O  D E  O P", PPPercurso::kPlano, kPassagens};

}  // namespace CheckTipoOP
}  // namespace

CPPCheckTipoOP::CPPCheckTipoOP() : CPPCheckDeclarado(CheckTipoOP::kDeclaracao) {}
