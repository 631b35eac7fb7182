#include "model/PPDescricoesCodigos.h"

#include "platform/win32/codepage.h"

CString PPProcuraDescricao(std::initializer_list<PPDescricaoCodigo> tabela, int codigo) {
  for (const PPDescricaoCodigo& d : tabela)
    if (d.codigo == codigo) return CString(d.texto);
  return CString();
}

CString GetDescricaoControleManutencao(char codigo) {
  return PPProcuraDescricao(
      {{0, "Período"_ansi}, {1, "Contador"}, {2, "Período E Contador"_ansi}, {3, "Período OU Contador"_ansi}},
      codigo);
}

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

CString GetDescricaoTipoProdutoServico(char codigo) {
  return PPProcuraDescricao({{'P', "Produto"}, {'S', "Serviço"_ansi}}, codigo);
}
