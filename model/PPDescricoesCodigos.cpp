/*
 * Turns the codes kept in record fields into Portuguese texts. Each getter hands a table of its
 * own to one shared search and returns its result unchanged, so the getters hold no state and can
 * be called in any order. Texts with accented letters carry the _ansi suffix, while plain ASCII
 * ones are bare literals; a new entry should follow the same split.
 */
#include "model/PPDescricoesCodigos.h"

#include "platform/win32/codepage.h"

// Scans from the front and stops at the first match, so a duplicated code would yield the earlier
// text. The table lives only until the caller's full expression ends, which is enough because the
// text is returned in a CString of its own.
CString PPProcuraDescricao(std::initializer_list<PPDescricaoCodigo> tabela, int codigo) {
  for (const PPDescricaoCodigo& d : tabela)
    if (d.codigo == codigo) return CString(d.texto);
  return CString();
}

// Zero is a real code here, so a zero-filled field reads as "Período" and not as empty.
CString GetDescricaoControleManutencao(char codigo) {
  return PPProcuraDescricao(
      {{0, "Período"_ansi}, {1, "Contador"}, {2, "Período E Contador"_ansi}, {3, "Período OU Contador"_ansi}},
      codigo);
}

// Codes start at 1: a field left at zero gives an empty text, unlike the tables that have an entry
// for 0.
CString GetDescricaoPeriodicidade(char codigo) {
  return PPProcuraDescricao({{1, "Diário"_ansi},
                             {2, "Semanal"},
                             {3, "Quinzenal"},
                             {4, "Mensal"},
                             {5, "Bimestral"},
                             {6, "Trimestral"},
                             {7, "Quadrimestral"},
                             {8, "Semestral"},
                             {9, "Anual"}},
                            codigo);
}

CString GetDescricaoTipoRegistro(char codigo) {
  return PPProcuraDescricao({{0, "NP"}, {1, "OP"}, {2, "MRP"}, {3, "Agrupamento"}}, codigo);
}

// The codes are characters compared by value, so 'P' matches but 'p' or the number 1 gives an
// empty text.
CString GetDescricaoTipoProdutoServico(char codigo) {
  return PPProcuraDescricao({{'P', "Produto"}, {'S', "Serviço"_ansi}}, codigo);
}

CString GetDescricaoSituacaoOP(char codigo) {
  return PPProcuraDescricao({{1, "Não iniciada"_ansi},
                             {2, "Iniciada"},
                             {49, "Concluída c/ perda"_ansi},
                             {50, "Concluída"_ansi},
                             {61, "Suspensa"},
                             {62, "Interrompida"},
                             {99, "Cancelada"}},
                            codigo);
}

// Not interchangeable with the order table: 3 is "Em produção" here but has no entry there, while
// 2 is "Iniciada" there and has none here.
CString GetDescricaoSituacaoProcesso(char codigo) {
  return PPProcuraDescricao({{1, "Não iniciado"_ansi},
                             {3, "Em produção"_ansi},
                             {4, "Parado"},
                             {5, "Em reprocesso"},
                             {49, "Concluído c/ perda"_ansi},
                             {50, "Concluído"_ansi},
                             {61, "Suspenso"},
                             {62, "Interrompido"},
                             {99, "Cancelado"}},
                            codigo);
}

// The codes are powers of two but are matched whole, not bit by bit: 6 (2 + 4) finds nothing and
// gives an empty text.
CString GetDescricaoSituacaoGestaoManutencao(char codigo) {
  return PPProcuraDescricao({{1, "Aguardando Componente"},
                             {2, "Não Iniciada"_ansi},
                             {4, "Iniciada"},
                             {8, "Concluída"_ansi},
                             {16, "Cancelada"}},
                            codigo);
}

CString GetDescricaoTipoItem(char codigo) {
  return PPProcuraDescricao({{1, "Complemento"}, {2, "Necessidade"}, {3, "Pedido"}, {4, "Reprocesso"}},
                            codigo);
}

CString GetDescricaoTipoRecurso(char codigo) {
  return PPProcuraDescricao({{1, "Pessoa"}, {2, "Máquina"_ansi}}, codigo);
}

CString GetDescricaoTipoManutencao(char codigo) {
  return PPProcuraDescricao({{1, "Preventiva"}, {2, "Corretiva"}}, codigo);
}

CString GetDescricaoTipoMovimentoApontamento(char codigo) {
  return PPProcuraDescricao({{0, "Normal"},
                             {1, "Trânsito entre industrializador"_ansi},
                             {2, "Trânsito entre OPs"_ansi},
                             {3, "Transito entre OPs em diferentes industrializadores"},
                             {4, "Realizar entrada no estoque em outro momento"},
                             {5, "Importação"_ansi}},
                            codigo);
}
