#include "checks/CPPCheckOP.h"

#include <cstdint>
#include <initializer_list>

#include "checks/PPCheckArquivos.h"
#include "model/PPDescricoesCodigos.h"
#include "platform/win32/codepage.h"

namespace {
namespace CheckOP {

using namespace PPCheckArquivos;

// The month's files in opening order; the levels name them by these indexes.
enum : uint8_t {
  // These values are positions in kArquivosOP and must change together with it. An entry inserted
  // in one place alone would make the levels read another file with the wrong record length.
  kOP,
  kProcesso,
  kInsumo,
  kRecurso,
  kItem,
  kApontamentoSimples,
  kImagem,
  kEtiqueta,
  kRelacionamento,
  kTextos,
  kCaminhosImagem,
};
// The sizes agree with the field tables: the last row of an order ends at 183 + 73 = 256, that of
// an item at 82 + 8 = 90 and that of a resource at 40 + 24 = 64. The two files with size 0 are the
// ones that the dynamic references of the tables name, for texts and image paths.
constexpr PPArquivoCheck kArquivosOP[] = {
    {kPrefixoOP, 256},       {kPrefixoOPProcesso, 128},       {kPrefixoOPInsumo, 128}, {kPrefixoOPRP, 64},
    {kPrefixoOPItem, 90},    {kPrefixoOPAS, 128},             {kPrefixoOPIP, 16},      {kPrefixoProcessoEtiqueta, 64},
    {kPrefixoOPRA, 4},       {kPrefixoOPIE, 0},               {kPrefixoOPIN, 0},
};
constexpr PPArquivoCheck kArquivosEtiquetaEmitida[] = {{kPrefixoEtiquetaEmitida, 64}};

// Offsets that the rules below read.
constexpr size_t kOPProduto = 52;
constexpr size_t kOPGrades = 118;
constexpr size_t kOPExclusao = 171;
constexpr size_t kOPSituacao = 170;
constexpr size_t kOPDecimais = 172;
constexpr size_t kOPTipoPerda = 173;
constexpr size_t kOPTipoProdutoServico = 182;
constexpr size_t kItemProduto = 36;
constexpr size_t kItemGrades = 48;
constexpr size_t kItemTipo = 56;
constexpr size_t kItemTipoProdutoServico = 62;
constexpr size_t kProcessoSituacao = 95;
constexpr size_t kRecursoTipo = 37;
constexpr size_t kInsumoProduto = 48;
constexpr size_t kInsumoGrades = 76;
constexpr size_t kInsumoDecimais = 97;
constexpr size_t kInsumoTipoEstoque = 99;
constexpr size_t kApontamentoIndicador = 84;
constexpr size_t kEtiquetaEmitidaExclusao = 16;

// The line when the byte at `deslocamento` is none of `validos`.
void VerificaCodigo(CPPCheckDeclarado& check, const uint8_t* registro, size_t deslocamento,
                    std::initializer_list<uint8_t> validos, const char* linha, CStringArray* lista) {
  // The first match ends the search, so the line is added once and only after the whole list has
  // failed. The list is a temporary of the calling rule and must not be kept beyond the call.
  for (uint8_t valido : validos)
    if (registro[deslocamento] == valido) return;
  check.Lista(lista).Add(linha);
}

// Header and item: the company's own product, or a service.
void VerificaProdutoServico(CPPCheckDeclarado& check, const uint8_t* registro, size_t produto, size_t grades,
                            size_t tipo, CStringArray* lista) {
  // Collects the product pointer and its grids from two separate places in the record, so the
  // header and the item can share this rule although their layouts differ: 52 and 118 in the
  // order, 36 and 48 in the item.
  const _REG_POSICAO_PRODUTOPS posicao = PPLePosicaoProduto(registro, produto, grades);
  // The kind byte selects between product and service. The last of the three flags demands the
  // company's own product; the input rule further down passes false in that place.
  check.ValidaProdutoServico(registro[tipo], static_cast<int32_t>(posicao.lPonteiroProduto), posicao, false, true,
                             true, lista);
}

void VerificaProdutoOP(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  VerificaProdutoServico(check, registro, kOPProduto, kOPGrades, kOPTipoProdutoServico, lista);
}

void VerificaDecimaisOP(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  // The order stores the number of places itself, 2, 4 or 8, whereas an input stores a code from 0
  // to 2. The two lists cannot be merged: 4 passes in an order and is reported in an input.
  VerificaCodigo(check, registro, kOPDecimais, {2, 4, 8}, "Quantidade de casas decimais inválida!"_ansi, lista);
}

void VerificaTipoPerda(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  VerificaCodigo(check, registro, kOPTipoPerda, {0, 1, 2}, "Tipo de perda nos insumos inválido!"_ansi, lista);
}

// Lines come out in the order of these rows, which is why offset 72 stands second and the
// situation, decimals and loss rules stand last. Offsets 60, 64, 108 and 110 have no row, since
// kFilhosOP uses them to find the processes and items. kPPSeNaoZero lets a reference be absent as
// 0, and kPPChaveDoMes takes the number at 72 as one of the month being walked.
constexpr PPCampoCheck kCamposOP[] = {
    {0, 4, PPRegra::kValor, "Número OP"_ansi, kPPNaoZero | kPPNaoNegativo},
    {72, 4, PPRegra::kOP, nullptr, kPPSeNaoZero | kPPChaveDoMes},
    {4, 4, PPRegra::kReferenciaDinamica, "Inf. Extra 1", 0, kTextos},
    {8, 4, PPRegra::kReferenciaDinamica, "Inf. Extra 2", 0, kTextos},
    {12, 4, PPRegra::kReferenciaDinamica, "Inf. Extra 3", 0, kTextos},
    {16, 4, PPRegra::kReferenciaDinamica, "Inf. Extra 4", 0, kTextos},
    {20, 4, PPRegra::kReferenciaDinamica, "Inf. Extra 5", 0, kTextos},
    {24, 4, PPRegra::kReferenciaDinamica, "Observação"_ansi, 0, kTextos},
    {28, 4, PPRegra::kReferenciaDinamica, "Mensagem", 0, kTextos},
    {44, 4, PPRegra::kTipoOP, nullptr, kPPObrigatorio},
    {48, 4, PPRegra::kFluxo, nullptr, kPPObrigatorio},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaProdutoOP},
    {56, 4, PPRegra::kContaContabil},
    {68, 4, PPRegra::kContaContabil, nullptr, kPPSeNaoZero},
    {76, 4, PPRegra::kProjeto},
    {80, 4, PPRegra::kReferenciaDinamica, "Número de Lote"_ansi, 0, kTextos},
    {84, 24, PPRegra::kZerosLongs, "lFiller"},
    {112, 2, PPRegra::kUsuario},
    {114, 2, PPRegra::kUsuario},
    {116, 2, PPRegra::kFilial, nullptr, kPPObrigatorio},
    {126, 2, PPRegra::kData, "Data de emissão"_ansi, kPPObrigatorio},
    {128, 2, PPRegra::kHora, "Hora de emissão"_ansi},
    {130, 2, PPRegra::kData, "Data de previsão inicial"_ansi},
    {132, 2, PPRegra::kHora, "Hora de previsão inicial"_ansi},
    {134, 2, PPRegra::kData, "Data início"_ansi},
    {136, 2, PPRegra::kHora, "Hora início"_ansi},
    {138, 2, PPRegra::kData, "Data de previsão de conclusão"_ansi},
    {140, 2, PPRegra::kHora, "Hora de previsão de conclusão"_ansi},
    {142, 2, PPRegra::kData, "Data de conclusão"_ansi},
    {144, 2, PPRegra::kHora, "Hora de conclusão"_ansi},
    {146, 2, PPRegra::kData, "Data de cancelamento"},
    {148, 2, PPRegra::kHora, "Hora de cancelamento"},
    {150, 2, PPRegra::kData, "Data de interrupção"_ansi},
    {152, 2, PPRegra::kHora, "Hora de interrupção"_ansi},
    {124, 2, PPRegra::kMensagem},
    {154, 16, PPRegra::kZerosWords, "usFiller"},
    {174, 1, PPRegra::kFlag, "Flag de reprocesso"},
    {175, 1, PPRegra::kFlag, "Flag de reprocesso confirmado"},
    {176, 1, PPRegra::kFlag, "Flag de recursos definidos"},
    {177, 1, PPRegra::kFlag, "Flag de industrialização ETPE"_ansi},
    {178, 1, PPRegra::kFlag, "Flag realizar entrada em momento diferente ao do apontamento"},
    {179, 1, PPRegra::kFlag, "Flag custear somente processo apontado"},
    {180, 1, PPRegra::kFlag, "Flag trata insumos marcados como embalagem"},
    {181, 1, PPRegra::kFlag, "Flag apontar ocorrência recurso"_ansi},
    {kOPExclusao, 1, PPRegra::kFlag, "Flag de exclusão"_ansi},
    {183, 73, PPRegra::kZerosBytes, "cFiller"},
    // The order situations that have a text; 2 ("Iniciada") among them.
    {kOPSituacao, 1, PPRegra::kDescricao, "Situação inválida!"_ansi, 0, 0, nullptr, &GetDescricaoSituacaoOP},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaDecimaisOP},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaTipoPerda},
};

// VerificarItens. The references at 32, 40, 44 and 54 follow the item's type: a reprocessing item
// names its order and report before the sales order it must not name.
constexpr const char* kPedidoInformado = "Ponteiro para pedido/necessidade informado!";
// These texts are shared by the tables below, so a reference that does not belong to the item type
// is reported in the same words whichever type it is.
constexpr const char* kOPReprocessadaInformada = "Chave para OP reprocessada informada!";
constexpr const char* kApontamentoOrigemInformado = "Chave para apontamento OP origem informada!";
constexpr const char* kIndicePedidoInformado = "Idx item pedido informado!";
// A complement item comes from nowhere else, so all four references must be 0, the value kIgual
// compares with when the row gives none.
constexpr PPCampoCheck kCamposItemComplemento[] = {
    {32, 4, PPRegra::kIgual, kPedidoInformado},
    {40, 4, PPRegra::kIgual, kOPReprocessadaInformada},
    {44, 4, PPRegra::kIgual, kApontamentoOrigemInformado},
    {54, 2, PPRegra::kIgual, kIndicePedidoInformado},
};
// Here the reference at 32 must lead to an existing requirement, while the other three must be 0.
constexpr PPCampoCheck kCamposItemNecessidade[] = {
    {32, 4, PPRegra::kNecessidade, nullptr, kPPObrigatorio},
    {40, 4, PPRegra::kIgual, kOPReprocessadaInformada},
    {44, 4, PPRegra::kIgual, kApontamentoOrigemInformado},
    {54, 2, PPRegra::kIgual, kIndicePedidoInformado},
};
// The same field at 32 now stands for a sales order and is tested for presence alone. Offset 54
// has no row, so an item index of any value passes, 0 included.
constexpr PPCampoCheck kCamposItemPedido[] = {
    {32, 4, PPRegra::kDiferente, "Ponteiro para pedido/necessidade não informado!"_ansi},
    {40, 4, PPRegra::kIgual, kOPReprocessadaInformada},
    {44, 4, PPRegra::kIgual, kApontamentoOrigemInformado},
};
// The reprocessed order is looked up, but the report it came from is merely required to be
// nonzero.
constexpr PPCampoCheck kCamposItemReprocesso[] = {
    {40, 4, PPRegra::kOP, nullptr, kPPObrigatorio},
    {44, 4, PPRegra::kDiferente, "Chave para apontamento OP origem não informada!"_ansi},
    {32, 4, PPRegra::kIgual, kPedidoInformado},
    {54, 2, PPRegra::kIgual, kIndicePedidoInformado},
};
// Indexed by item type minus 1, so the order of the tables is part of the format: 1 is complement,
// 2 requirement, 3 sales order and 4 reprocessing.
constexpr PPTabela<PPCampoCheck> kCamposItemPorTipo[] = {
    kCamposItemComplemento, kCamposItemNecessidade, kCamposItemPedido, kCamposItemReprocesso};

// Kept apart from kCamposItem because VerificaTipoItem needs the result of this rule, not just its
// line.
constexpr PPCampoCheck kTipoItem{kItemTipo, 1, PPRegra::kDescricao, "Tipo de item inválido!"_ansi, 0, 0, nullptr,
                                 &GetDescricaoTipoItem};

void VerificaTipoItem(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  // A type without a description is reported and ends the rule before the table lookup, where type
  // 0 would give index -1. A type that gains a text in GetDescricaoTipoItem therefore needs its
  // table in kCamposItemPorTipo too.
  if (!check.ValidaDescricao(kTipoItem, registro, lista)) return;
  // Type 3 takes index 2, kCamposItemPedido, and so must have a nonzero value at 32 and zeros at
  // 40 and 44.
  check.TestaCampos(kCamposItemPorTipo[registro[kItemTipo] - 1], registro, lista);
}

void VerificaProdutoItem(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  VerificaProdutoServico(check, registro, kItemProduto, kItemGrades, kItemTipoProdutoServico, lista);
}

// The programmed quantity alone must be nonzero; the others may still be 0. The replicated
// quantity lies at the very end of the record, from 82 to 89, but is tested with the other
// quantities so that their lines stay together.
constexpr PPCampoCheck kCamposItem[] = {
    {0, 8, PPRegra::kValorMoeda, "Quantidade Programada", kPPNaoZero},
    {8, 8, PPRegra::kValorMoeda, "Quantidade Produzida"},
    {16, 8, PPRegra::kValorMoeda, "Quantidade Perdida"},
    {24, 8, PPRegra::kValorMoeda, "Quantidade Cancelada"},
    {82, 8, PPRegra::kValorMoeda, "Quantidade Replicada"},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaProdutoItem},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaTipoItem},
    {57, 1, PPRegra::kFlag, "Flag de integração de quantidades"_ansi},
    {58, 1, PPRegra::kFlag, "Flag de cancelamento"},
    {59, 1, PPRegra::kFlag, "Flag de encerramento forçado"_ansi},
    {60, 1, PPRegra::kFlag, "Flag EhReprocessoUltimoProcesso"},
    {61, 1, PPRegra::kFlag, "Flag GerouOPQtdLimitada"},
    {63, 19, PPRegra::kZerosBytes, "cFiller"},
};

// VerificarRecursosProcesso.
constexpr PPCampoCheck kCamposRecurso[] = {
    {0, 8, PPRegra::kValorMoeda, "Capacidade"},
    {8, 8, PPRegra::kValorMoeda, "Setup"},
    {16, 8, PPRegra::kValorMoeda, "Custo"},
    {24, 8, PPRegra::kValorMoeda, "Percentual de Eficiência"_ansi},
    {32, 4, PPRegra::kRecurso, nullptr, kPPObrigatorio},
    {36, 1, PPRegra::kFlag, "Flag Desconsiderar Tempos"},
    {38, 1, PPRegra::kFlag, "Flag custear tempo por unidade"},
    {39, 1, PPRegra::kFlag, "Flag tipo de custo"},
    {40, 24, PPRegra::kZerosBytes, "cFiller"},
    {kRecursoTipo, 1, PPRegra::kDescricao, "Tipo de recurso inválido!"_ansi, 0, 0, nullptr, &GetDescricaoTipoRecurso},
};

// VerificarInsumosProcesso. An input may be held for others: its product need not be the company's.
void VerificaProdutoInsumo(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  const _REG_POSICAO_PRODUTOPS posicao = PPLePosicaoProduto(registro, kInsumoProduto, kInsumoGrades);
  // The last flag is false, so a product that is not the company's own is accepted here, unlike in
  // the order header and the items.
  check.ValidaProduto(static_cast<int32_t>(posicao.lPonteiroProduto), posicao, false, true, false, lista);
}

void VerificaDecimaisInsumo(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  VerificaCodigo(check, registro, kInsumoDecimais, {0, 1, 2}, "Número de casas decimais inválido!"_ansi, lista);
}

void VerificaTipoEstoque(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  // The stock type is a code from 0 to 2, and 3 or more gives the line.
  VerificaCodigo(check, registro, kInsumoTipoEstoque, {0, 1, 2}, "Tipo de estoque inválido!"_ansi, lista);
}

// The rows for references come after the flags and codes, and their lines with them. The
// requirement at 52 is not obligatory and is taken as a number of the month being walked, while
// the stock location at 82 must be given. The three accounts at 60, 64 and 68 are looked up when
// they are not 0.
constexpr PPCampoCheck kCamposInsumo[] = {
    {0, 8, PPRegra::kValorMoeda, "Quantidade Unitária"_ansi},
    {8, 8, PPRegra::kValorMoeda, "Quantidade Total"},
    {16, 8, PPRegra::kValorMoeda, "Quantidade Unitária c/ Quebra"_ansi},
    {24, 8, PPRegra::kValorMoeda, "Quantidade Total c/ Quebra"},
    {32, 8, PPRegra::kValorMoeda, "Valor Unitário"_ansi},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaProdutoInsumo},
    {40, 8, PPRegra::kZerosMoedas, "vFiller"},
    {72, 4, PPRegra::kZerosLongs, "lFiller"},
    {86, 8, PPRegra::kZerosWords, "usFiller"},
    {101, 23, PPRegra::kZerosBytes, "cFiller"},
    {94, 1, PPRegra::kFlag, "Flag Permitir Alteração"_ansi},
    {95, 1, PPRegra::kFlag, "Flag Necessidade Integrada"},
    {96, 1, PPRegra::kFlag, "Flag Cancelamento"},
    {98, 1, PPRegra::kFlag, "Flag Tipo Produção"_ansi},
    {100, 1, PPRegra::kFlag, "Flag Embalagem"},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaDecimaisInsumo},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaTipoEstoque},
    {82, 2, PPRegra::kLocal, nullptr, kPPObrigatorio},
    {56, 4, PPRegra::kLote},
    {124, 4, PPRegra::kVolume},
    {52, 4, PPRegra::kNecessidade, nullptr, kPPChaveDoMes},
    {60, 4, PPRegra::kContaContabil, nullptr, kPPSeNaoZero},
    {64, 4, PPRegra::kContaContabil, nullptr, kPPSeNaoZero},
    {68, 4, PPRegra::kContaContabil, nullptr, kPPSeNaoZero},
};

// VerificarImagensProcesso.
constexpr PPCampoCheck kCamposImagem[] = {
    {0, 4, PPRegra::kReferenciaDinamica, "Caminho do arquivo de imagem", kPPObrigatorio, kCaminhosImagem},
    {4, 12, PPRegra::kZerosBytes, "cFiller"},
};

// VerificarApontamentosSimplesProcesso. Only an operation must have produced something.
void VerificaQuantidadeApontada(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  // The third argument asks for a nonzero quantity, and it depends on the indicator at 84, which a
  // fixed kPPNaoZero row could not express. A quantity of 0 is reported when the indicator is 'O'
  // and accepted with another letter.
  check.ValidaValorMoeda(PPLeCampo<CY>(registro, 0), "Quantidade Apontada",
                         registro[kApontamentoIndicador] == 'O', lista);
}

// The first row is a function in place of the usual currency row, for the quantity at offset 0.
// The comment of the report lies in the month's text file, the same one that the order's extra
// texts use. The initial and recording dates are obligatory; the final date is not.
constexpr PPCampoCheck kCamposApontamentoSimples[] = {
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, &VerificaQuantidadeApontada},
    {8, 8, PPRegra::kValorMoeda, "Quantidade Bruta"},
    {16, 8, PPRegra::kValorMoeda, "Quantidade Tara"},
    {24, 8, PPRegra::kZerosMoedas, "vFiller"},
    {32, 4, PPRegra::kReferenciaDinamica, "Comentário"_ansi, 0, kTextos},
    {36, 4, PPRegra::kOperacao, nullptr, kPPObrigatorio},
    {40, 20, PPRegra::kZerosLongs, "lFiller"},
    {60, 2, PPRegra::kData, "Data Inicial", kPPObrigatorio},
    {62, 2, PPRegra::kHora, "Hora Inicial"},
    {64, 2, PPRegra::kData, "Data Final"},
    {66, 2, PPRegra::kHora, "Hora Final"},
    {68, 2, PPRegra::kData, "Data Gravação"_ansi, kPPObrigatorio},
    {70, 2, PPRegra::kHora, "Hora Gravação"_ansi},
    {72, 2, PPRegra::kUsuario},
    {74, 10, PPRegra::kZerosWords, "usFiller"},
    {kApontamentoIndicador, 1, PPRegra::kOperacaoParada},
    {85, 1, PPRegra::kFlag, "Flag Tipo Produção"_ansi},
    {86, 42, PPRegra::kZerosBytes, "cFiller"},
};

// VerificarEtiquetasProcesso. The description runs from 14 to the record's end at most.
constexpr PPCampoCheck kCamposEtiqueta[] = {
    {0, 4, PPRegra::kReferenciaDinamica, "Leiaute de etuqueta", kPPObrigatorio, kTextos},
    {4, 4, PPRegra::kValor, "Qtd. Emitida", kPPNaoNegativo},
    {8, 4, PPRegra::kValor, "Qtd. Total", kPPNaoZero | kPPNaoNegativo},
    {12, 2, PPRegra::kValor, "Quantidade", kPPNaoZero | kPPSemSinal},
    {14, 50, PPRegra::kTexto, "Descrição"_ansi},
};

// VerificarRelacionamentosProcesso.
constexpr PPCampoCheck kCamposRelacionamento[] = {
    {0, 4, PPRegra::kApontamento, nullptr, kPPObrigatorio | kPPChaveDoMes},
};

// An entry starts with the offsets of the first record number and of the count within the process
// record, 56 and 76 for the resources. Together the six entries take up bytes 48 to 83, which is
// why kCamposProcesso has no rows there. The order of entries is the order of the report, and "%s"
// receives the path of the process. The null after the unreadable-record text stands where
// kFilhosOP has its line for missing children, so a process without resources or images is not
// reported for that.
constexpr PPNivelFilho kFilhosProcesso[] = {
    {56, 76, kRecurso, "%s -> Recurso: %i", " - ", "Não foi possível ler o recurso!"_ansi, nullptr, kPPSemExclusao,
     kCamposRecurso, {}, 0, kPPSemCondicao, " - Referência inválida para os recursos do processo!"_ansi},
    {48, 72, kInsumo, "%s -> Insumo: %i", " - ", "Não foi possível ler o insumo!"_ansi, nullptr, kPPSemExclusao,
     kCamposInsumo, {}, 0, kPPSemCondicao, " - Referência inválida para os insumos do processo!"_ansi},
    {64, 80, kImagem, "%s -> Imagem: %i", " - ", "Não foi possível ler o ponteiro para a imagem!"_ansi, nullptr,
     kPPSemExclusao, kCamposImagem, {}, 0, kPPSemCondicao, " - Referência inválida para as imagens do processo!"_ansi},
    {52, 74, kApontamentoSimples, "%s -> Apontamento Simples: %i", " - ",
     "Não foi possível ler o ponteiro para o apontamento simples!"_ansi, nullptr, kPPSemExclusao,
     kCamposApontamentoSimples, {}, 0, kPPSemCondicao,
     " - Referência inválida para os apontamentos simples do processo!"_ansi},
    {60, 78, kEtiqueta, "%s -> Etiqueta: %i", " - ", "Não foi possível ler o ponteiro para a etiqueta!"_ansi, nullptr,
     kPPSemExclusao, kCamposEtiqueta, {}, 0, kPPSemCondicao,
     " - Referência inválida para as etiquetas do processo!"_ansi},
    {68, 82, kRelacionamento, "%s -> Relacionamento: %i", " - ",
     "Não foi possível ler o ponteiro para o relacionamento!"_ansi, nullptr, kPPSemExclusao, kCamposRelacionamento,
     {}, 0, kPPSemCondicao, " - Referência inválida para os apontamentos do processo!"_ansi},
};

// VerificarProcessos.
constexpr PPCampoCheck kCamposProcesso[] = {
    {0, 8, PPRegra::kValorMoeda, "Custo Indireto"},
    {8, 8, PPRegra::kValorMoeda, "Custo Direto"},
    {32, 8, PPRegra::kValorMoeda, "Capacidade Produtiva"},
    {16, 8, PPRegra::kValorMoeda, "Custo de Terceirização"_ansi},
    {24, 8, PPRegra::kValorMoeda, "Tempo padrão (minutos) por unidade"_ansi},
    {40, 4, PPRegra::kReferenciaDinamica, "Detalhamento", 0, kTextos},
    {44, 4, PPRegra::kProcesso, nullptr, kPPObrigatorio},
    {84, 2, PPRegra::kData, "Menor Data Início"_ansi},
    {86, 2, PPRegra::kHora, "Menor Hora Início"_ansi},
    {88, 2, PPRegra::kData, "Maior Data Fim"},
    {90, 2, PPRegra::kHora, "Maior Hora Fim"},
    {94, 1, PPRegra::kFlag, "Flag de recebimento de apontamento"},
    {96, 1, PPRegra::kFlag, "Flag de apontamento de peso bruto"},
    {97, 1, PPRegra::kFlag, "Flag de encerramento forçado"_ansi},
    {98, 1, PPRegra::kFlag, "Flag custear por apontamento"},
    {99, 29, PPRegra::kZerosBytes, "cFiller"},
    // The process situations that have a text: 2 is not one of them.
    {kProcessoSituacao, 1, PPRegra::kDescricao, "Situação inválida!"_ansi, 0, 0, nullptr,
     &GetDescricaoSituacaoProcesso},
};

// An order without processes or items says so in a bare line among its lines.
constexpr PPNivelFilho kFilhosOP[] = {
    {60, 108, kProcesso, "%s -> Processo: %i", " - ", "Não foi possível ler o processo!"_ansi,
     "Não existem processos vinculados!"_ansi, kPPSemExclusao, kCamposProcesso, kFilhosProcesso},
    {64, 110, kItem, "%s -> Item: %i", " - ", "Não foi possível ler o item!"_ansi, "Não existem itens vinculados!"_ansi,
     kPPSemExclusao, kCamposItem},
};

// A deleted issued label is tested all the same, but for its process.
constexpr PPCampoCheck kCamposEtiquetaEmitida[] = {
    {0, 4, PPRegra::kOP, nullptr, kPPObrigatorio | kPPChaveDoMes},
    {4, 4, PPRegra::kProcesso, nullptr, kPPObrigatorio | kPPDispensarExcluido},
    {10, 2, PPRegra::kUsuario},
    {12, 2, PPRegra::kData, "Data de emissão"_ansi, kPPObrigatorio},
    {14, 2, PPRegra::kHora, "Hora de emissão"_ansi},
    {kEtiquetaEmitidaExclusao, 1, PPRegra::kFlag, "Flag de exclusão"_ansi},
    {17, 35, PPRegra::kZerosBytes, "cFiller"},
};

// Both passes identify a record by its key, printed as text, and not by the bare record number.
constexpr PPArgumentoIdentidade kChave[] = {{PPArgumento::kChave}};
// The flag after the deletion offset decides whether deleted records are passed over. It is true
// for orders, so an order whose byte 171 is 1 is left out with its processes and items. It is
// false for issued labels, which stay in the walk and rely on kPPDispensarExcluido to spare their
// process reference. File indexes count within a pass, so index 0 means the orders in the first
// and the issued labels in the second.
constexpr PPPassagem kPassagens[] = {
    {kArquivosOP, kOPExclusao, true, {"Registro: %s", kChave}, kCamposOP, kFilhosOP},
    {kArquivosEtiquetaEmitida, kEtiquetaEmitidaExclusao, false, {"Etiqueta Emitida: %s", kChave},
     kCamposEtiquetaEmitida},
};
constexpr PPDeclaracaoCheck kDeclaracao{"O R D E N S  D E  P R O D U Ç Ã O"_ansi, PPPercurso::kMeses, kPassagens};

}  // namespace CheckOP
}  // namespace

CPPCheckOP::CPPCheckOP() : CPPCheckDeclarado(CheckOP::kDeclaracao) {}
