#include "checks/CPPCheckColecao.h"

#include <cstring>

#include "checks/PPCheckArquivos.h"
#include "model/CPPDadosCalendario.h"
#include "platform/win32/codepage.h"

namespace {
namespace CheckColecao {

// The filler rows must end exactly here: 62 + 66 and 69 + 59 both give 128. A field carved out of
// the filler has to shorten its row by the same number of bytes.
constexpr uint16_t kTamanhoRegistro = 128;
constexpr const char* kDescricao = "Descrição"_ansi;

// Collections and scrap reasons share one disk layout: code 0-9, description 10-59, the state byte
// (situation or active indicator) 60, the exclusion flag 61, filler 62-127.
constexpr uint16_t kCodigoTabela = 0;
constexpr uint16_t kTamanhoCodigoTabela = 10;
constexpr uint16_t kDescricaoTabela = 10;
constexpr uint16_t kTamanhoDescricaoTabela = 50;
constexpr uint16_t kEstadoTabela = 60;
// The exclusion offsets are signed because the pass compares them with kPPSemExclusao, the marker
// for files without such a flag.
constexpr int16_t kExclusaoTabela = 61;

// Sections: calendar pointer 0-3, code 4-15, description 16-67, exclusion flag 68, filler 69-127.
constexpr uint16_t kCalendarioSecao = 0;
constexpr uint16_t kCodigoSecao = 4;
constexpr uint16_t kTamanhoCodigoSecao = 12;
constexpr uint16_t kDescricaoSecao = 16;
constexpr uint16_t kTamanhoDescricaoSecao = 52;
constexpr int16_t kExclusaoSecao = 68;

// Operations: detail offset 0-3, code 4-13, description 14-63, operation/stop 64, active 65,
// exclusion flag 66, the two reporting flags 67 and 68, filler 69-127.
constexpr uint16_t kDetalheOperacao = 0;
constexpr uint16_t kCodigoOperacao = 4;
constexpr uint16_t kTamanhoCodigoOperacao = 10;
constexpr uint16_t kDescricaoOperacao = 14;
constexpr uint16_t kTamanhoDescricaoOperacao = 50;
constexpr int16_t kExclusaoOperacao = 66;
// Position of the detail file in kArquivosOperacao. It travels in the row's value and comes back
// as the index given to GetArquivoDinamico.
constexpr size_t kArquivoDetalhe = 1;

constexpr uint16_t kFiller = 69;
constexpr uint16_t kFillerTabela = 62;

// Accepts exactly 1, 2 and 4, so 0 and 3 are reported. The scrap reasons keep another state in the
// same byte and test it with kAtivoInativo instead.
void VerificaSituacao(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  const uint8_t situacao = registro[kEstadoTabela];
  if (situacao != 1 && situacao != 2 && situacao != 4) check.Lista(lista).Add("Situação inválida no registro!"_ansi);
}

// Only a section in use needs its calendar.
void VerificaCalendario(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  // Records with flag 1 were skipped before their fields were tested, so this return concerns the
  // other nonzero flags, such as 2.
  if (check.GetExcluido()) return;
  uint32_t ponteiro = 0;
  std::memcpy(&ponteiro, registro + kCalendarioSecao, sizeof ponteiro);
  // Tested before the read so that a missing reference and one that can't be read get different
  // lines, and a record gets just one of them.
  if (ponteiro == 0) {
    check.Lista(lista).Add("Referência nula para o calendário industrial!"_ansi);
    return;
  }
  // Serves only as the target of the read. Its contents are dropped, as the test needs no more
  // than the result: a negative one means the reference is invalid.
  CPPDadosCalendario calendario;
  if (CPPCheck::Leitura(check.LeCalendario(static_cast<int32_t>(ponteiro), &calendario)) < 0)
    check.Lista(lista).Add("Referência inválida para o calendário industrial!"_ansi);
}

// The order must follow the conversions in the format, since Identidade hands the arguments out by
// position: code first, then record number, as in "Código: A1; Registro: 7".
constexpr PPArgumentoIdentidade kIdentidadeTabela[] = {
    {PPArgumento::kTexto, kCodigoTabela, kTamanhoCodigoTabela},
    {PPArgumento::kRegistro},
};
constexpr PPArgumentoIdentidade kIdentidadeSecao[] = {
    {PPArgumento::kTexto, kCodigoSecao, kTamanhoCodigoSecao},
    {PPArgumento::kRegistro},
};
constexpr PPArgumentoIdentidade kIdentidadeRegistro[] = {{PPArgumento::kRegistro}};

// The flag row sees no record with flag 1, because the pass skips those first. It is there for the
// remaining values of the byte.
constexpr PPCampoCheck kCamposColecao[] = {
    {kCodigoTabela, kTamanhoCodigoTabela, PPRegra::kCodigo},
    {kDescricaoTabela, kTamanhoDescricaoTabela, PPRegra::kTexto, kDescricao},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaSituacao},
    {kExclusaoTabela, 1, PPRegra::kFlag, "Flag excluído"_ansi},
    {kFillerTabela, 66, PPRegra::kZerosBytes, "Filler"},
};
constexpr PPArquivoCheck kArquivosColecao[] = {{PPCheckArquivos::kArquivoColecao, kTamanhoRegistro}};
constexpr PPPassagem kPassagensColecao[] = {
    {kArquivosColecao, kExclusaoTabela, true, {"Código: %s; Registro: %i"_ansi, kIdentidadeTabela}, kCamposColecao},
};

// The calendar row comes last, so its line follows those of the section's own fields.
constexpr PPCampoCheck kCamposSecao[] = {
    {kCodigoSecao, kTamanhoCodigoSecao, PPRegra::kCodigo},
    {kDescricaoSecao, kTamanhoDescricaoSecao, PPRegra::kTexto, kDescricao},
    {kExclusaoSecao, 1, PPRegra::kFlag, "Flag de exclusão"_ansi},
    {kFiller, 59, PPRegra::kZerosBytes, "Filler"},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaCalendario},
};
constexpr PPArquivoCheck kArquivosSecao[] = {{PPCheckArquivos::kArquivoSecao, kTamanhoRegistro}};
constexpr PPPassagem kPassagensSecao[] = {
    {kArquivosSecao, kExclusaoSecao, true, {"Código: %s; Registro: %i"_ansi, kIdentidadeSecao}, kCamposSecao},
};

// The last row has no key bits set, so the detail reference is not passed on as mandatory. Its
// value is the file index, not a number to compare with.
constexpr PPCampoCheck kCamposOperacao[] = {
    {kCodigoOperacao, kTamanhoCodigoOperacao, PPRegra::kCodigo},
    {kDescricaoOperacao, kTamanhoDescricaoOperacao, PPRegra::kTexto, kDescricao},
    {64, 1, PPRegra::kOperacaoParada},
    {65, 1, PPRegra::kAtivoInativo},
    {kExclusaoOperacao, 1, PPRegra::kFlag, "Flag de exclusão"_ansi},
    {67, 1, PPRegra::kFlag, "Flag visualizaçao em apontamento de OP"_ansi},
    {68, 1, PPRegra::kFlag, "Flag visualização em apontamento de recurso"_ansi},
    {kFiller, 59, PPRegra::kZerosBytes, "cFiller"},
    {kDetalheOperacao, 4, PPRegra::kReferenciaDinamica, "Detalhamento", 0, kArquivoDetalhe},
};
// The header file must stay first, as the walk takes its record count from the first file of a
// pass. A record size of 0 marks the detail file as one with variable records.
constexpr PPArquivoCheck kArquivosOperacao[] = {
    {PPCheckArquivos::kArquivoOperacaoProducaoCabecalho, kTamanhoRegistro},
    {PPCheckArquivos::kArquivoOperacaoProducaoDetalhe, 0},
};
constexpr PPPassagem kPassagensOperacao[] = {
    {kArquivosOperacao, kExclusaoOperacao, true, {"Registro: %i", kIdentidadeRegistro}, kCamposOperacao},
};

// The exclusion flag of a scrap reason is not tested.
constexpr PPCampoCheck kCamposMotivoRefugo[] = {
    {kCodigoTabela, kTamanhoCodigoTabela, PPRegra::kCodigo},
    {kDescricaoTabela, kTamanhoDescricaoTabela, PPRegra::kTexto, kDescricao},
    {kEstadoTabela, 1, PPRegra::kAtivoInativo},
    {kFillerTabela, 66, PPRegra::kZerosBytes, "Filler"},
};
constexpr PPArquivoCheck kArquivosMotivoRefugo[] = {{PPCheckArquivos::kArquivoMotivoRefugo, kTamanhoRegistro}};
// The flag still steers the walk although no row tests it: 1 leaves the record out, and another
// nonzero value only reduces the code test.
constexpr PPPassagem kPassagensMotivoRefugo[] = {
    {kArquivosMotivoRefugo, kExclusaoTabela, true, {"Código: %s; Registro %i"_ansi, kIdentidadeTabela},
     kCamposMotivoRefugo},
};

// The flat walk opens each file under its plain name and goes through it once, without any month
// in the path.
constexpr PPDeclaracaoCheck kColecao{"C O L E Ç Ã O  /  P R O J E T O"_ansi, PPPercurso::kPlano, kPassagensColecao};
constexpr PPDeclaracaoCheck kSecao{"S E Ç Õ E S  D E  P R O D U Ç Ã O"_ansi, PPPercurso::kPlano, kPassagensSecao};
constexpr PPDeclaracaoCheck kOperacao{"O P E R A Ç Õ E S  D A  P R O D U Ç Ã O"_ansi, PPPercurso::kPlano,
                                      kPassagensOperacao};
constexpr PPDeclaracaoCheck kMotivoRefugo{"M O T I V O   D E   R E F U G O", PPPercurso::kPlano,
                                          kPassagensMotivoRefugo};

}  // namespace CheckColecao
}  // namespace

CPPCheckColecao::CPPCheckColecao() : CPPCheckDeclarado(CheckColecao::kColecao) {}
CPPCheckSecao::CPPCheckSecao() : CPPCheckDeclarado(CheckColecao::kSecao) {}
CPPCheckOperacaoProducao::CPPCheckOperacaoProducao() : CPPCheckDeclarado(CheckColecao::kOperacao) {}
CPPCheckMotivoRefugo::CPPCheckMotivoRefugo() : CPPCheckDeclarado(CheckColecao::kMotivoRefugo) {}
