// An importer whose saves (GravaRegistros) are timed apart, so that a bench shows the reading and
// checking of the lines and the saving separately.
#pragma once

#include "bench/Bench.h"
#include "bench/EmpresaBench.h"

template <class Importador>
class ImportadorMedido : public Importador {
 public:
  double segundosGravacao = 0;
  void GravaRegistros() override {
    const Relogio::time_point inicio = Relogio::now();
    Importador::GravaRegistros();
    segundosGravacao = Segundos(inicio);
  }
};

// Imports the file by the bench company's layout "Padrao" without opening the log, and gives the
// run's seconds; a run that logged errors ends the bench.
template <class Importador>
double ImportaMedido(Importador& importador, const CString& arquivo) {
  importador.InicializaImportacao(EmpresaBench::kEmpresa, EmpresaBench::kUsuario, EmpresaBench::Sessao().lNumeroSessao);
  importador.SetArquivo(arquivo);
  importador.SetFormato("Padrao");
  importador.SetAbreLog(false);
  const Relogio::time_point inicio = Relogio::now();
  const int resultado = importador.ExecutaImportacao();
  const double segundos = Segundos(inicio);
  if (resultado != 1) Falha("ExecutaImportacao: errors logged, see the log beside the file", resultado);
  return segundos;
}
