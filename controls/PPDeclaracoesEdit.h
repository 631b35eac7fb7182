// What makes each entity edit control its own, one row per control: the source name and module
// number it reports failures under, its message for an unknown code, its lookup (title, settings
// identifier, the column after "Código" and "Descrição"), the registration program that the
// lookup's "Incluir" starts, the full-initialisation flag of the session record it sends when it
// creates its own server, and the identifier and line of each call site it reports.
//
// The build text that every report carries is fixed here, not taken from the compiler's clock, so
// that two builds of the same source report alike.
#pragma once

#include <cstdint>

#include "platform/family/rudda/QVTrataErro2.h"
#include "platform/win32/codepage.h"

inline constexpr const char* kDataCompilacaoOndrel = "Dec 13 2026 12:30:00";

// A call site of a control that reports under the failing server's module rather than its own:
// the step's identifier, that module and the source line.
struct PontoErroModulo {
  int32_t lIdErro;
  int32_t lModulo;
  int32_t lLinha;
};
// Reports a failure of that call site through QVTrataErro2 with the company, the control's source
// name and the fixed build text.
inline void RelataErroModulo(HRESULT hr, const PontoErroModulo& ponto, const char* empresa, const char* fonte) {
  QVTrataErro2(hr, ponto.lIdErro, ponto.lModulo, empresa, fonte, ponto.lLinha, kDataCompilacaoOndrel);
}

// One call site: the identifier of the failing step and the source line reported with it.
struct PontoErroEdit {
  int32_t lIdErro;
  int32_t lLinha;
};

// The call sites of a control that can fail; a control uses those of the operations it has.
struct PontosErroEdit {
  PontoErroEdit servidor;          // the server could not be created (own) or the hub has none
  PontoErroEdit inicializa;        // Inicializa of an own server
  PontoErroEdit filtroInicializa;  // SetFiltro in Inicializa
  PontoErroEdit existePosicao;     // Existe in GetPosicao
  PontoErroEdit existe;            // Existe in Existe
  PontoErroEdit busca;             // BuscaPonteiros in OnConsulta
  PontoErroEdit leConsulta;        // the read that fills a lookup row
  PontoErroEdit leSecao;           // the section of a process's lookup row
  PontoErroEdit filtroOP;          // SetFiltro in SetFiltroOP
  PontoErroEdit filtro;            // SetFiltro in the other filter operations
  PontoErroEdit lePosicao;         // Le in GetPosicao
  PontoErroEdit leSetPosicao;      // Le in SetPosicao
  PontoErroEdit limpaFiltro;       // LimpaFiltro of the server
  PontoErroEdit buscaProduto;      // the pointers of SetFiltrarPorProduto
};

struct DeclaracaoEdit {
  const char* szFonte;
  int32_t lModulo;
  const char* szMensagem;
  const char* szTitulo;
  const char* szIDConsulta;
  const char* szColunaExtra;  // null: no third column
  int iLarguraExtra;
  const char* szPrograma;  // the registration program, without extension
  uint8_t cInicializarCompleto;
  PontosErroEdit erros;
};

enum class EntidadeEdit {
  Colecao,
  FluxoProcesso,
  MotivoRefugo,
  OperacaoProducao,
  PlanoManutencao,
  Processo,
  Recurso,
  SecaoProducao,
  TipoOP,
  TipoRecurso,
};

// The call sites of a control of ours: identifiers numbered from `base` in the order of
// PontosErroEdit, each with a fixed line.
constexpr PontosErroEdit PontosErroProprios(int32_t base) {
  return {{base + 1, 40},   {base + 2, 44},   {base + 3, 49},   {base + 4, 94},   {base + 5, 141},
          {base + 6, 163},  {base + 7, 204},  {base + 8, 211},  {base + 9, 237},  {base + 10, 249},
          {base + 11, 101}, {base + 12, 118}, {base + 13, 258}, {base + 14, 270}};
}

// The process control's: the family's numbers where it has them, ours for the rest.
inline constexpr PontosErroEdit kPontosErroProcesso = {
    {310280, 40},  {0, 0},         {310361, 49},  {310301, 94},  {310336, 141},
    {310344, 163}, {310352, 204},  {343277, 211}, {310751, 237}, {328235, 249},
    {906011, 101}, {906012, 118},  {0, 0},        {0, 0}};

inline constexpr DeclaracaoEdit kDeclaracoesEdit[] = {
    {"EditColecao", 1714, "Projeto não cadastrado."_ansi, "Relação de Projetos"_ansi, "RelacaoColecaoProjeto",
     nullptr, 0, "PPCadColecao", 0, PontosErroProprios(901000)},
    {"EditFluxoProcesso", 1704, "Fluxo de processos não cadastrado."_ansi,
     "Relação de Fluxos de Processos"_ansi, "RelacaoFluxoxProcessos", nullptr, 0, "PPCadFluxoProcesso", 1,
     PontosErroProprios(902000)},
    {"EditMotivoRefugo", 1715, "Motivo de Refugo não cadastrado."_ansi, "Relação de Motivo de Refugo"_ansi,
     "RelacaoMotivoRefugo", nullptr, 0, "PPCadMotivoRefugo", 0, PontosErroProprios(903000)},
    {"EditOperacaoProducao", 1705, "Operação de produção não cadastrada."_ansi,
     "Relação de Operações de Produção"_ansi, "RelacaoOperacaoProducao", nullptr, 0, "PPCadOperacaoProducao", 0,
     PontosErroProprios(904000)},
    // A plan is registered in the resources' program.
    {"EditPlanoManutencao", 1712, "Manutenção não cadastrada."_ansi, "Relação de Manutenções"_ansi,
     "RelacaoManutencoes", nullptr, 0, "PPCadRecurso", 0, PontosErroProprios(905000)},
    {"EditProcesso", 1703, "Processo não cadastrado."_ansi, "Relação de Processos"_ansi, "RelacaoProcessos",
     "Seção"_ansi, 120, "PPCadProcesso", 0, kPontosErroProcesso},
    {"EditRecurso", 1711, "Recurso não cadastrado."_ansi, "Relação de Recursos"_ansi, "RelacaoRecursos", nullptr,
     0, "PPCadRecurso", 0, PontosErroProprios(907000)},
    {"EditSecaoProducao", 1709, "Seção não cadastrada."_ansi, "Relação de Seções da Produção"_ansi,
     "RelacaoSecaoProducao", nullptr, 0, "PPCadSecaoProducao", 0, PontosErroProprios(908000)},
    {"EditTipoOP", 1702, "Tipo de OP não cadastrada."_ansi, "Relação de Tipos de OPs"_ansi, "RelacaoTiposOPs",
     nullptr, 0, "PPCadTipoOP", 1, PontosErroProprios(909000)},
    {"EditTipoRecurso", 1717, "Tipo de recurso não cadastrado."_ansi, "Relação de Tipos de Recurso"_ansi,
     "RelacaoTipoRecurso", "Tipo", 90, "PPCadTipoRecurso", 0, PontosErroProprios(910000)},
};
static_assert(sizeof kDeclaracoesEdit / sizeof kDeclaracoesEdit[0] == 10);

constexpr const DeclaracaoEdit& DeclaracaoDe(EntidadeEdit entidade) {
  return kDeclaracoesEdit[static_cast<int>(entidade)];
}

// The module number of the section control, under which the process lookup reports a section.
inline constexpr int32_t kModuloSecao = 1709;
