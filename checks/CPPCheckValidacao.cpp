// The field and reference validators of CPPCheck.
#include <cstring>
#include <vector>

#include "checks/CPPCheck.h"
#include "checks/PPCheckArquivos.h"
#include "foundation/QVCaminho.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "platform/family/base/InterfacesBase.h"
#include "platform/family/base/RegistrosCadastros.h"
#include "platform/mfc/CException.h"
#include "platform/win32/codepage.h"

namespace {
namespace CheckValidacao {

// Minutes are counted from 0 at midnight, so the last one of a day is 24 * 60 - 1.
constexpr uint16_t kUltimoMinuto = 1439;

// A line with one text put in.
CString Linha(const char* formato, const char* texto) {
  // The typed parameter matters: a CString passed by a caller becomes a plain pointer here, before
  // it reaches the variadic Format. The format must hold a single "%s".
  CString linha;
  linha.Format(formato, texto);
  return linha;
}

CString Linha(const char* formato, int32_t numero) {
  CString linha;
  linha.Format(formato, static_cast<int>(numero));
  return linha;
}

// True when every `largura`-byte value of the first tamanho / largura is zero.
bool TodosZero(const void* dados, int tamanho, int largura) {
  const auto* bytes = static_cast<const uint8_t*>(dados);
  // Rounds the size down to whole values, so a trailing part is not looked at: 10 bytes with a
  // width of 4 test the first 8. A size of zero or less tests nothing and counts as all zero. The
  // width must not be 0, as it is a divisor.
  const int quantidade = tamanho > 0 ? tamanho / largura * largura : 0;
  for (int i = 0; i < quantidade; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

// Works on the unsigned byte, since the accented letters lie above 0x7F and would be negative in a
// signed char. For example 0xE7 becomes 0xC7; a byte that matches no case, such as a digit or
// 0xF7, comes back unchanged.
uint8_t MaiusculaAnsi(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 0x20);
  // à..þ except ÷, and the three letters whose capitals lie in 0x80..0x9F, and ÿ.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<uint8_t>(c - 0x20);
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<uint8_t>(c - 0x10);
  // The usual step of 0x20 would turn 0xFF into 0xDF, which is a different letter, so this one has
  // its own case.
  if (c == 0xFF) return 0x9F;
  return c;
}

}  // namespace CheckValidacao
}  // namespace

// Strips blanks at both ends only; blanks inside the text and other white space such as tabs stay.
CString RemoveEspacos(const CString& texto) {
  CString copia(texto);
  copia.TrimLeft(' ');
  copia.TrimRight(' ');
  return copia;
}

// Replaces byte for byte, so the length never changes. ValidaCodigo relies on this when it takes a
// difference in length as proof of blanks.
CString PPMaiusculasAnsi(const CString& texto) {
  CString copia(texto);
  for (int i = 0; i < copia.GetLength(); ++i)
    copia.SetAt(i, static_cast<char>(CheckValidacao::MaiusculaAnsi(static_cast<uint8_t>(copia[i]))));
  return copia;
}

CString TextoData(uint16_t dia) {
  // Zeroed so that the text is terminated, and empty if nothing is written. The date text and its
  // terminator must fit in these 12 bytes.
  char texto[12] = {};
  QVDataParaTexto(dia, texto, false);
  return CString(texto);
}

bool CPPCheck::ValidaTexto(const CString& texto, const CString& nome, CStringArray* lista) {
  // Only an empty text fails; one made of blanks passes unless the caller has trimmed it.
  if (!texto.IsEmpty()) return true;
  return Falha(Lista(lista), CheckValidacao::Linha("%s não informado(a)!"_ansi, nome));
}

// Runs from the cheapest test to the lookup and stops at the first failure, so a code gets at most
// one line from here. A caller that asks for presence only gets its answer before the form of the
// code or its repetition is examined.
bool CPPCheck::ValidaCodigo(int32_t registro, const CString& codigo, bool somentePresenca, CStringArray* lista) {
  if (codigo.IsEmpty()) return Falha(Lista(lista), "Código não informado!"_ansi);
  if (somentePresenca) return true;
  const CString normal = PPMaiusculasAnsi(RemoveEspacos(codigo));
  // Upper-casing keeps the length, so a difference can only come from blanks at the ends. " ab" is
  // therefore reported for its blank and not for its small letters, and a code made of blanks
  // alone is reported here too. A blank in the middle passes.
  if (normal.GetLength() != codigo.GetLength())
    return Falha(Lista(lista), CheckValidacao::Linha("Código contém espaços! %s"_ansi, codigo));
  if (normal != codigo)
    return Falha(Lista(lista), CheckValidacao::Linha("Código contém letras minúsculas! %s"_ansi, codigo));
  // The negation is needed because ValidaCodigoRepetido answers true for a repeated code, while
  // this method answers true for a valid one.
  return !ValidaCodigoRepetido(codigo, registro, lista);
}

// The answer runs against the other validators: true means that the code is repeated and a line
// was added. A caller that treats it like the rest would accept repeated codes and refuse unique
// ones.
bool CPPCheck::ValidaCodigoRepetido(const CString& codigo, int32_t registro, CStringArray* lista) {
  if (!EhCodigoRepetido(&Codigos, codigo, registro)) return false;
  Lista(lista).Add("Código repetido!"_ansi);
  return true;
}

bool CPPCheck::ValidaFlag(uint8_t valor, const CString& nome, CStringArray* lista) {
  if (valor == 0 || valor == 1) return true;
  return Falha(Lista(lista), CheckValidacao::Linha("%s - inválido!"_ansi, nome));
}

bool CPPCheck::ValidaValor(int32_t valor, const CString& nome, bool naoZero, bool naoNegativo, CStringArray* lista) {
  // The two demands are independent. With only naoZero set, -5 passes and 0 fails; with only
  // naoNegativo set, it is the other way round.
  if (naoNegativo && valor < 0)
    return Falha(Lista(lista), CheckValidacao::Linha("%s contém valor negativo!"_ansi, nome));
  if (naoZero && valor == 0) return Falha(Lista(lista), CheckValidacao::Linha("%s contém valor zero!"_ansi, nome));
  return true;
}

bool CPPCheck::ValidaValorMoeda(CY valor, const CString& nome, bool naoZero, CStringArray* lista) {
  // A CY holds a whole number of ten-thousandths, so 1.50 is 15000 and the smallest non-zero
  // amount is 1. Comparing the integer avoids any rounding. Unlike ValidaValor, this method
  // refuses negative amounts whatever the caller asks.
  const int64_t quantia = valor.int64;
  if (quantia < 0) return Falha(Lista(lista), CheckValidacao::Linha("%s contém valor negativo!"_ansi, nome));
  if (naoZero && quantia == 0) return Falha(Lista(lista), CheckValidacao::Linha("%s contém valor zero!"_ansi, nome));
  return true;
}

// The width does not change what counts as zero, only how much of an incomplete tail is left out.
// The size is in bytes for all the variants below, not a number of values: five words are passed
// as 10.
bool CPPCheck::ValidaZeros(const void* dados, int tamanho, int largura, const CString& nome, CStringArray* lista) {
  if (CheckValidacao::TodosZero(dados, tamanho, largura)) return true;
  return Falha(Lista(lista), CheckValidacao::Linha("%s contém informações!"_ansi, nome));
}

bool CPPCheck::ValidaZerosBytes(const void* dados, uint16_t tamanho, const CString& nome, CStringArray* lista) {
  return ValidaZeros(dados, tamanho, 1, nome, lista);
}

bool CPPCheck::ValidaZerosWords(const void* dados, int tamanho, const CString& nome, CStringArray* lista) {
  return ValidaZeros(dados, tamanho, 2, nome, lista);
}

bool CPPCheck::ValidaZerosLongs(const void* dados, int tamanho, const CString& nome, CStringArray* lista) {
  return ValidaZeros(dados, tamanho, 4, nome, lista);
}

// A zero currency value is the all-zero 8-byte count, so the test is the byte test over whole values.
bool CPPCheck::ValidaZerosMoedas(const void* dados, int tamanho, const CString& nome, CStringArray* lista) {
  return ValidaZeros(dados, tamanho, 8, nome, lista);
}

bool CPPCheck::ValidaData(uint16_t dia, const CString& nome, bool obrigatorio, CStringArray* lista) {
  // Zero means that no date was given, so it is settled before the range test, which could report
  // it as invalid. The || keeps Falha from being called when the date is optional.
  if (dia == 0) return !obrigatorio || Falha(Lista(lista), CheckValidacao::Linha("%s não informada!"_ansi, nome));
  if (dia >= kQVDataMinima && dia <= kQVDataMaxima) return true;
  return Falha(Lista(lista), CheckValidacao::Linha("%s inválida!"_ansi, nome));
}

bool CPPCheck::ValidaHora(uint16_t minutos, const CString& nome, CStringArray* lista) {
  // Zero is midnight and so a valid time; there is no value for a time not given, hence no
  // mandatory flag. The type is unsigned, so the upper limit is the only test needed.
  if (minutos <= CheckValidacao::kUltimoMinuto) return true;
  return Falha(Lista(lista), CheckValidacao::Linha("%s inválida!"_ansi, nome));
}

bool CPPCheck::ValidaMesAno(uint16_t mesAno, const CString& nome, CStringArray* lista) {
  // Zero is accepted for every caller, as no parameter makes the month mandatory. Both limits
  // belong to the valid range.
  if (mesAno == 0 || (mesAno >= kQVMesAnoMinimo && mesAno <= kQVMesAnoMaximo)) return true;
  return Falha(Lista(lista), CheckValidacao::Linha("%s inválido!"_ansi, nome));
}

bool CPPCheck::ValidaAtivoInativo(uint8_t indicador, CStringArray* lista) {
  // Only the capital letters count: 'a' and a zero byte both fail.
  if (indicador == 'A' || indicador == 'I') return true;
  return Falha(Lista(lista), "Indicador de ativo/inativo inválido!"_ansi);
}

bool CPPCheck::ValidaOperacaoParada(uint8_t indicador, CStringArray* lista) {
  if (indicador == 'O' || indicador == 'P' || indicador == 'S') return true;
  return Falha(Lista(lista), "Indicador de operação/parada inválido!"_ansi);
}

bool CPPCheck::ValidaReferenciaDinamica(CQVArqDyn& arquivo, int32_t ponteiro, const CString& nome, bool obrigatorio,
                                        CStringArray* lista) {
  if (obrigatorio && ponteiro == 0) return Falha(Lista(lista), CheckValidacao::Linha("%s não informado!"_ansi, nome));
  // The record's length stands for the whole test, so its contents are never read. There are three
  // outcomes: a length above zero is a good reference, a CException means that it could not be
  // read, and a length of zero is reported as a null reference. An exception of another type goes
  // on to the caller.
  try {
    if (arquivo.LeTamanhoRegistro(static_cast<uint32_t>(ponteiro)) != 0) return true;
  } catch (CException&) {
    return Falha(Lista(lista), CheckValidacao::Linha("%s não foi lido!"_ansi, nome));
  }
  return Falha(Lista(lista), CheckValidacao::Linha("%s possui uma referência nula!"_ansi, nome));
}

// ---------------------------------------------------------------------------------------------
// References read through the object's caches and readers.

namespace {
namespace CheckValidacao {

// A read of one kind of record through the object's readers: its result, the record thrown away.
template <class Registro, auto Le, auto... tipoLeitura>
int32_t Ler(CPPCheck& check, int32_t ponteiro) {
  // A new empty record for each read, so nothing from an earlier reference can remain in it. The
  // reader and its extra arguments are template parameters, which makes each instance an ordinary
  // function that fits the pointer in Referencia.
  Registro registro{};
  return (check.*Le)(ponteiro, &registro, tipoLeitura...);
}

}  // namespace CheckValidacao
}  // namespace

// A pointer reference: its presence line, its read line ("%i" the pointer) and its read.
struct CPPCheck::Referencia {
  const char* presenca;
  const char* leitura;
  // Must answer with a negative number on failure and zero or more on success, since
  // ValidaReferencia looks only at the sign.
  int32_t (*le)(CPPCheck& check, int32_t ponteiro);
};

namespace {
namespace CheckValidacao {

using Referencia = CPPCheck::Referencia;
// The macros below build the name of the constant from the method's: ValidaTipoOP uses kTipoOP, so
// the two must be renamed together. The number after the reader is passed to it as a last
// argument, and references whose reader takes none leave it out.
constexpr Referencia kTipoOP{"Tipo de OP não informado!"_ansi, "Não foi possível ler o tipo de OP! Registro %i"_ansi,
                             Ler<CPPDadosTipoOP, &CPPBufferDados::LeBufferTipoOP, 0>};
constexpr Referencia kSecao{"Seção não informada!"_ansi, "Não foi possível ler a seção! Registro %i"_ansi,
                            Ler<CPPDadosSecao, &CPPBufferDados::LeBufferSecao>};
constexpr Referencia kRecurso{"Recurso não informado!"_ansi, "Não foi possível ler o recurso! Registro %i"_ansi,
                              Ler<CPPDadosRecurso, &CPPBufferDados::LeBufferRecurso, 1>};
constexpr Referencia kProcesso{"Processo não informado!"_ansi, "Não foi possível ler o processo! Registro %i"_ansi,
                               Ler<CPPDadosProcesso, &CPPBufferDados::LeBufferProcesso, 0>};
constexpr Referencia kFluxo{"Fluxo não informado!"_ansi,
                            "Não foi possível ler o fluxo de processos! Registro %i"_ansi,
                            Ler<CPPDadosFluxo, &CPPBufferDados::LeBufferFluxo>};
constexpr Referencia kFilial{"Filial não informada!"_ansi, "Não foi possível ler a filial! Registro %i"_ansi,
                             Ler<CPPDadosFilial, &CPPBufferDados::LeBufferFilial>};
// The record type must be the one the reader fills, even where its name differs from the
// reference's, as here and in kInfSuplementar.
constexpr Referencia kProjeto{"Projeto não informado!"_ansi, "Não foi possível ler a projeto! Registro %i"_ansi,
                              Ler<CPPDadosColecao, &CPPBufferDados::LeBufferProjeto>};
constexpr Referencia kLocal{"Local não informado!"_ansi, "Não foi possível ler o local! Registro %i"_ansi,
                            Ler<CPPDadosLocalES, &CPPBufferDados::LeBufferLocalES>};
constexpr Referencia kMensagem{"Mensagem não informada!"_ansi, "Não foi possível ler a mensagem! Registro %i"_ansi,
                               Ler<_REG_MENSAGEMPS, &CPPAcessoDados::LeMensagem>};
constexpr Referencia kTipoRecurso{"Tipo de recurso não informado!"_ansi,
                                  "Não foi possível ler o tipo de recurso! Registro %i"_ansi,
                                  Ler<CPPDadosTipoRecurso, &CPPBufferDados::LeBufferTipoRecurso, 0>};
constexpr Referencia kLote{"Lote não informado!"_ansi, "Não foi possível ler o lote! Registro %i"_ansi,
                           Ler<CPPDadosLoteES, &CPPBufferDados::LeBufferLoteES>};
constexpr Referencia kVolume{"Volume não informado!"_ansi, "Não foi possível ler o volume! Registro %i"_ansi,
                             Ler<_REG_ES_VOLUMEPS, &CPPAcessoDados::LeVolumeES>};
constexpr Referencia kOperacao{"Operação de produção não informada!"_ansi,
                               "Não foi possível ler a operação de produção! Registro %i"_ansi,
                               Ler<CPPDadosOperacaoProducao, &CPPBufferDados::LeBufferOperacao>};
constexpr Referencia kInfSuplementar{"Inf. Suplementar não informada!"_ansi,
                                     "Não foi possível ler a inf. suplementar! Registro %i"_ansi,
                                     Ler<CPPDadosCategoria, &CPPBufferDados::LeBufferInfSuplementar>};
constexpr Referencia kMotivoRefugo{"Motivo de refugo não informado!"_ansi,
                                   "Não foi possível ler o motivo de refugo! Registro %i"_ansi,
                                   Ler<CPPDadosMotivoRefugo, &CPPBufferDados::LeBufferMotivoRefugo>};
constexpr Referencia kPlanoManutencao{"Plano de manutenção não informado!"_ansi,
                                      "Não foi possível ler o plano de manutenção! Registro %i"_ansi,
                                      Ler<CPPDadosPlanoManutencao, &CPPAcessoDados::LePlanoManutencao, 0>};
// The cast names the exact signature, because an auto template parameter cannot choose among
// overloads by itself.
constexpr Referencia kRequisitante{"Requisitante não informado!"_ansi,
                                   "Não foi possível ler o requisitante! Registro %i"_ansi,
                                   Ler<CPPDadosRequisitante, static_cast<int32_t (CPPAcessoDados::*)(
                                                                 int32_t, CPPDadosRequisitante*)>(
                                                                 &CPPAcessoDados::LeRequisitante)>};
// The chart answers an account that it does not keep with success and no account: the number read
// back tells.
int32_t LeContaGerencial(CPPCheck& check, int32_t ponteiro) {
  CPPDadosPlanoDF conta;
  const int32_t hr = check.LeBufferContaGerencial(ponteiro, &conta);
  // A failed read is passed on as it is. For pointer 40, a successful read that leaves another
  // account number in the record becomes E_FAIL, so that ValidaReferencia, which sees only the
  // sign, reports it like any other failed read.
  if (hr < 0 || conta.GetIndCon() == ponteiro) return hr;
  return E_FAIL;
}
// Its read line names no pointer: a format without a conversion ignores it.
constexpr Referencia kContaGerencial{"Conta gerencial não informada!"_ansi,
                                     "Não foi possível ler a conta contábil!"_ansi, &LeContaGerencial};

}  // namespace CheckValidacao
}  // namespace

bool CPPCheck::ValidaReferencia(int32_t ponteiro, bool dispensar, bool obrigatorio, const Referencia& referencia,
                                CStringArray* lista) {
  // Comes before everything else, so a dispensed reference adds no line and costs no read even
  // when it is zero and mandatory. Only then does zero mean "not given", and every other number,
  // negative ones included, goes to the reader.
  if (dispensar) return true;
  if (ponteiro == 0) return !obrigatorio || Falha(Lista(lista), referencia.presenca);
  if (Leitura(referencia.le(*this, ponteiro)) >= 0) return true;
  return Falha(Lista(lista), CheckValidacao::Linha(referencia.leitura, ponteiro));
}

// The first macro is for methods whose caller can dispense with the test; the second fixes that
// argument to false. Each line below defines one member, so it needs a matching declaration in the
// class.
#define PP_REFERENCIA_DISPENSAVEL(Nome)                                                                  \
  bool CPPCheck::Valida##Nome(int32_t ponteiro, bool dispensar, bool obrigatorio, CStringArray* lista) { \
    return ValidaReferencia(ponteiro, dispensar, obrigatorio, CheckValidacao::k##Nome, lista);           \
  }
#define PP_REFERENCIA(Nome)                                                                \
  bool CPPCheck::Valida##Nome(int32_t ponteiro, bool obrigatorio, CStringArray* lista) {   \
    return ValidaReferencia(ponteiro, false, obrigatorio, CheckValidacao::k##Nome, lista); \
  }
PP_REFERENCIA_DISPENSAVEL(TipoOP)
PP_REFERENCIA_DISPENSAVEL(Secao)
PP_REFERENCIA_DISPENSAVEL(Recurso)
PP_REFERENCIA_DISPENSAVEL(Processo)
PP_REFERENCIA_DISPENSAVEL(Fluxo)
PP_REFERENCIA_DISPENSAVEL(Filial)
PP_REFERENCIA_DISPENSAVEL(Projeto)
PP_REFERENCIA_DISPENSAVEL(Local)
PP_REFERENCIA_DISPENSAVEL(Mensagem)
PP_REFERENCIA_DISPENSAVEL(TipoRecurso)
PP_REFERENCIA(Lote)
PP_REFERENCIA(Volume)
PP_REFERENCIA(Operacao)
PP_REFERENCIA(InfSuplementar)
PP_REFERENCIA(MotivoRefugo)
PP_REFERENCIA(PlanoManutencao)
PP_REFERENCIA(Requisitante)
PP_REFERENCIA(ContaGerencial)
#undef PP_REFERENCIA
#undef PP_REFERENCIA_DISPENSAVEL

bool CPPCheck::ValidaUnidadeMedida(int32_t ponteiro, uint8_t tipo, bool obrigatorio, CStringArray* lista) {
  // A zero pointer is settled before the type is looked at, so an invalid type is reported only
  // together with a unit.
  if (ponteiro == 0) return !obrigatorio || Falha(Lista(lista), "Unidade de medida não informada!"_ansi);
  int32_t hr = 0;
  // The type chooses between two readers with their own record types, so the pointer means nothing
  // without it.
  if (tipo == 'P') {
    CPPDadosUnMedida unidade;
    hr = LeBufferUnMedida(ponteiro, &unidade);
  } else if (tipo == 'S') {
    CPPDadosUnServico unidade;
    hr = LeBufferUnServico(ponteiro, &unidade);
  } else {
    Lista(lista).Add("Tipo unidade de medida produto/serviço inválido!"_ansi);
    return true;
  }
  if (hr >= 0) return true;
  return Falha(Lista(lista),
               CheckValidacao::Linha("Não foi possível ler a unidade de medida! Registro %i"_ansi, ponteiro));
}

bool CPPCheck::ValidaProduto(int32_t codigo, const _REG_POSICAO_PRODUTOPS& posicao, bool dispensar, bool obrigatorio,
                             bool verificarProprio, CStringArray* lista) {
  if (dispensar) return true;
  if (codigo == 0) return !obrigatorio || Falha(Lista(lista), "Produto não informado!"_ansi);
  // Works on a copy because the position is const and its product number is replaced by codigo.
  // The three grid items are kept, so the read is for that exact variation of the product.
  _REG_POSICAO_PRODUTOPS chave = posicao;
  chave.lPonteiroProduto = static_cast<uint32_t>(codigo);
  const int grade1 = chave.iPonteiroItemGrade1, grade2 = chave.iPonteiroItemGrade2,
            grade3 = chave.iPonteiroItemGrade3;
  CString linha;
  CPPDadosInfoProdServ produto;
  // The ownership test below needs the product this call fills in, so a failed read must return
  // first. The line shows the complete key: product 120 with first grid item 3 appears as {120 3 0
  // 0}.
  if (Leitura(LeBufferProdutoServico(chave, &produto, 'P', 0)) < 0) {
    linha.Format("Não foi possível ler o produto! {%i %i %i %i}"_ansi, static_cast<int>(codigo), grade1, grade2,
                 grade3);
    return Falha(Lista(lista), linha);
  }
  if (!verificarProprio || !produto.GetTerceiro()) return true;
  linha.Format("Produto não é próprio! {%i %i %i %i}"_ansi, static_cast<int>(codigo), grade1, grade2, grade3);
  return Falha(Lista(lista), linha);
}

bool CPPCheck::ValidaServico(int32_t codigo, bool obrigatorio, CStringArray* lista) {
  if (codigo == 0) return !obrigatorio || Falha(Lista(lista), "Serviço não informado!"_ansi);
  // Starts from zeros, so the grid items take no part in the key of a service.
  _REG_POSICAO_PRODUTOPS chave{};
  chave.lPonteiroProduto = static_cast<uint32_t>(codigo);
  CPPDadosInfoProdServ servico;
  if (Leitura(LeBufferProdutoServico(chave, &servico, 'S', 0)) >= 0) return true;
  return Falha(Lista(lista), CheckValidacao::Linha("Não foi possível ler o serviço! {%i}"_ansi, codigo));
}

bool CPPCheck::ValidaProdutoServico(uint8_t tipo, int32_t codigo, const _REG_POSICAO_PRODUTOPS& posicao,
                                    bool dispensar, bool obrigatorio, bool verificarProprio, CStringArray* lista) {
  // Tested before dispensar, so an invalid type is reported even when the reference itself is
  // dispensed with. The method then goes on, and the type alone does not change its result.
  if (tipo != 'P' && tipo != 'S') Lista(lista).Add("Tipo produto/serviço inválido!"_ansi);
  if (dispensar) return true;
  // Zero is handled here to give the line that names both kinds. The two calls below therefore
  // receive a non-zero code, and their own presence tests do not come into play.
  if (codigo == 0) return !obrigatorio || Falha(Lista(lista), "Produto/Serviço não informado!"_ansi);
  if (tipo == 'P') return ValidaProduto(codigo, posicao, false, obrigatorio, verificarProprio, lista);
  if (tipo == 'S') return ValidaServico(codigo, obrigatorio, lista);
  return true;
}

bool CPPCheck::ValidaContaContabil(int32_t conta, uint8_t modo, CStringArray* lista) {
  IQVDF_Plano* plano = GetIPlanoContabil();
  // Tested first so that an unreachable server gets its own line instead of looking like a missing
  // account.
  if (plano == nullptr) {
    Leitura(GetHR());
    return Falha(Lista(lista), "Não foi possível acessar o servidor de contas contábeis!"_ansi);
  }
  // Mode 0 asks only whether the account can be read and goes through the buffered reader. Other
  // modes read the record from the server interface, because they need its deletion and inactivity
  // flags.
  if (modo == 0) {
    CPPDadosPlanoDF dados;
    if (Leitura(LeBufferContaContabil(conta, &dados)) >= 0) return true;
    return Falha(Lista(lista), "Não foi possível ler a conta contábil!"_ansi);
  }
  _RegContaPS registro{};
  if (Leitura(plano->Le(conta, &registro)) < 0)
    return Falha(Lista(lista), "Não foi possível ler a conta contábil!"_ansi);
  // The mode is a set of bits: 1 asks for the deletion test, 2 for the inactivity test and 3 for
  // both, which can add two lines. These lines do not change the result, which says that the
  // account was read.
  if ((modo & 1) != 0 && registro.cExcluida != 0) Lista(lista).Add("A conta contábil foi excluída!"_ansi);
  if ((modo & 2) != 0 && registro.cInativa != 0) Lista(lista).Add("A conta contábil está inativa!"_ansi);
  return true;
}

bool CPPCheck::ValidaUsuario(int32_t usuario, CStringArray* lista) {
  // The server is tested before the user, as in ValidaContaContabil, so the two failures have
  // different lines. A user number of 0 has no special case and is read like the others.
  if (GetIUsuario() == nullptr) {
    Leitura(GetHR());
    return Falha(Lista(lista), "Não foi possível acessar o servidor de usuários!"_ansi);
  }
  CPPDadosUsuario dados;
  if (Leitura(LeBufferUsuario(usuario, &dados)) >= 0) return true;
  return Falha(Lista(lista), "Não foi possível ler o usuário!"_ansi);
}

bool CPPCheck::ValidaMovimento(uint32_t chave, CStringArray* lista) {
  // Zero stands for no movement and is accepted, as there is no mandatory flag here.
  if (chave == 0) return true;
  CPPDadosOPMovimento movimento;
  if (Leitura(LeMovimentoES(chave, &movimento)) >= 0) return true;
  return Falha(Lista(lista),
               CheckValidacao::Linha("Não foi possível ler o movimento! Registro %s"_ansi, QVChaveParaTexto(chave)));
}

// ---------------------------------------------------------------------------------------------
// The order family, read straight from the month files.

struct CPPCheck::ReferenciaPeriodo {
  const char* prefixo;
  // Used both to open the file and to size the buffer that receives the record, so it must be the
  // real record size of that file.
  uint32_t tamanhoRegistro;
  const char* presenca;
  const char* leitura;
};

bool CPPCheck::ValidaOP(uint32_t chave, bool obrigatorio, CStringArray* lista) {
  static constexpr ReferenciaPeriodo kOP{PPCheckArquivos::kPrefixoOP, 256, "OP não informada!"_ansi,
                                         "Não foi possível ler a OP! Registro %s"_ansi};
  // Each kind of record has its own file object, so testing an order and then a report does not
  // close the file the other one uses.
  return ValidaReferenciaPeriodo(kOP, ArquivoOP, chave, obrigatorio, lista);
}

bool CPPCheck::ValidaApontamento(uint32_t chave, bool obrigatorio, CStringArray* lista) {
  static constexpr ReferenciaPeriodo kApontamento{
      PPCheckArquivos::kPrefixoApontamento, 200, "Apontamento da Produção não informado!"_ansi,
      "Não foi possível ler o Apontamento da Produção! Registro %s"_ansi};
  return ValidaReferenciaPeriodo(kApontamento, ArquivoApontamento, chave, obrigatorio, lista);
}

bool CPPCheck::ValidaNecessidade(uint32_t chave, bool obrigatorio, CStringArray* lista) {
  static constexpr ReferenciaPeriodo kNecessidade{
      PPCheckArquivos::kPrefixoNecessidade, 128, "Necessidade da Produção não informada!"_ansi,
      "Não foi possível ler a Necessidade da Produção! Registro %s"_ansi};
  return ValidaReferenciaPeriodo(kNecessidade, ArquivoNecessidade, chave, obrigatorio, lista);
}

bool CPPCheck::ValidaReferenciaPeriodo(const ReferenciaPeriodo& referencia, CQVArqEx& arquivo, uint32_t chave,
                                       bool obrigatorio, CStringArray* lista) {
  if (chave == 0) return !obrigatorio || Falha(Lista(lista), referencia.presenca);
  // The key carries both the month, which selects the file, and the record number used in the read
  // further down.
  const CString nome =
      QVNomeArquivoPeriodo(QVConcatenaCaminho(Diretorio, referencia.prefixo), QVGetMesAnoDaChave(chave));
  const CString falha = CheckValidacao::Linha(referencia.leitura, QVChaveParaTexto(chave));
  // The file stays open between calls, so a run of keys from the same month opens it once. A key
  // from another month gives another name, and the old file is closed before the new one is
  // opened. The comparison ignores case, as Windows file names do.
  if (!arquivo.EstaAberto() || arquivo.GetFilePath().CompareNoCase(nome) != 0) {
    if (arquivo.EstaAberto()) arquivo.Fecha();
    if (arquivo.Abre(nome, 'L', referencia.tamanhoRegistro, false, false) != 0) return Falha(Lista(lista), falha);
  }
  std::vector<uint8_t> registro(referencia.tamanhoRegistro, 0);
  // Here success is exactly 0, as with Abre, and not the zero-or-more of the readers above. The
  // buffer only gives the read somewhere to write; its contents are dropped.
  if (arquivo.Le(QVGetNumeroDaChave(chave), registro.data()) != 0) return Falha(Lista(lista), falha);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Shared helpers.

bool CPPCheck::GetFlagLerParadas(uint8_t cTipoLeitura) { return (cTipoLeitura & kLeituraParadas) != 0; }
