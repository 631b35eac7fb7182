// The module's data files by name: the fixed files of a company's data directory and the
// four-letter prefixes of the monthly period files (prefix, MMAA, ".DAT"). Each name stands once,
// here; the server's file catalogue and the consistency checks make their getters from these tables.
#pragma once

// Fixed files: name of the entry, file name.
#define PP_ARQUIVOS_FIXOS(X)                             \
  X(Mestre, "PPMESTRE.DAT")                              \
  X(MestreInfApontExternoFilial, "PPMSIAEF.DAT")         \
  X(Versao, "PPVERSAO.DAT")                              \
  X(Calendario, "PPCALEND.DAT")                          \
  X(CalendarioMesAno, "PPCALEMA.DAT")                    \
  X(CalendarioData, "PPCALDAT.DAT")                      \
  X(Secao, "PPSECAOP.DAT")                               \
  X(TipoOPCabecalho, "PPTOPCAB.DAT")                     \
  X(TipoOPUsuario, "PPTOPUSU.DAT")                       \
  X(Processo, "PPPROCES.DAT")                            \
  X(ProcessoObservacao, "PPPRCOBS.DAT")                  \
  X(ProcessoRecurso, "PPPRCREC.DAT")                     \
  X(FluxoCabecalho, "PPFLXCAB.DAT")                      \
  X(FluxoProcesso, "PPFLXPRO.DAT")                       \
  X(FichaTecnicaCabecalho, "PPFTCABE.DAT")               \
  X(FichaTecnicaProcesso, "PPFTPROC.DAT")                \
  X(FichaTecnicaProduto, "PPFTPROD.DAT")                 \
  X(FichaTecnicaDTPC, "PPFTDTPC.DAT")                    \
  X(FichaTecnicaPTLR, "PPFTPTLR.DAT")                    \
  X(FichaTecnicaPPFT, "PPFTPPFT.DAT")                    \
  X(FichaTecnicaPNFT, "PPFTPNFT.DAT")                    \
  X(FichaTecnicaGradeProduto, "PPFTGRPR.DAT")            \
  X(OperacaoProducaoCabecalho, "PPOPPCAB.DAT")           \
  X(OperacaoProducaoDetalhe, "PPOPPDET.DAT")             \
  X(FichaTecnicaEtiqueta, "PPFTETQT.DAT")                \
  X(FichaTecnicaELAY, "PPFTELAY.DAT")                    \
  X(Recurso, "PPRECURS.DAT")                             \
  X(RecursoDetalhe, "PPRECDET.DAT")                      \
  X(RecursoHistoricoContador, "PPRCHSCN.DAT")            \
  X(PlanoManutencao, "PPPLNMNT.DAT")                     \
  X(PlanoManutencaoDT, "PPPLMNDT.DAT")                   \
  X(PlanoManutencaoComponente, "PPPLMNCO.DAT")           \
  X(PlanoManutencaoCODS, "PPPMCODS.DAT")                 \
  X(Colecao, "PPCOLCAO.DAT")                             \
  X(MotivoRefugo, "PPMOTREF.DAT")                        \
  X(TipoRecurso, "PPTIPREC.DAT")                         \
  X(TipoRecursoTXDT, "PPTRTXDT.DAT")                     \
  X(TipoRecursoOperacao, "PPTROPRC.DAT")                 \
  X(TipoRecursoContador, "PPTRCONT.DAT")                 \
  X(TipoRecursoQuantidade, "PPTRQTDA.DAT")               \
  X(TipoRecursoIntervalo, "PPTRINTV.DAT")                \
  X(TipoRecursoDetalhe, "PPTRDETL.DAT")

// The order server's operation journal (foundation/CQVDiarioOperacao.h): no record file, so none of
// the tables.
constexpr const char kPPArquivoDiarioOperacao[] = "PPOPERACAO.DIA";
// The master data's operation journals, one per lock: "PPCAD<lock, three digits>.DIA".
constexpr const char kPPPrefixoDiarioCadastro[] = "PPCAD";

// Period files: name of the entry, four-letter prefix.
#define PP_PREFIXOS_PERIODO(X)         \
  X(OP, "PPOP")                        \
  X(OPItem, "PPIT")                    \
  X(OPProcesso, "PPPR")                \
  X(OPInsumo, "PPMT")                  \
  X(OPRP, "PPRP")                      \
  X(OPIP, "PPIP")                      \
  X(ProcessoEtiqueta, "PPPE")          \
  X(EtiquetaEmitida, "PPEE")           \
  X(Apontamento, "PPAP")               \
  X(OPAS, "PPAS")                      \
  X(RetornoIndExterna, "PPRI")         \
  X(ApontamentoRecurso, "PPAR")        \
  X(MovtoApontamento, "PPME")          \
  X(LoteMovimento, "PPLT")             \
  X(OPTI, "PPTI")                      \
  X(OPIO, "PPIO")                      \
  X(OPUP, "PPUP")                      \
  X(OPTA, "PPTA")                      \
  X(NotaFiscal, "PPNF")                \
  X(RemessaIndustrializacao, "PPRM")   \
  X(OPIR, "PPIR")                      \
  X(Necessidade, "PPNC")               \
  X(OPIE, "PPIE")                      \
  X(OPIN, "PPIN")                      \
  X(OPID, "PPID")                      \
  X(OPRA, "PPRA")                      \
  X(OPAO, "PPAO")                      \
  X(OPAC, "PPAC")                      \
  X(OPAQ, "PPAQ")                      \
  X(OPAI, "PPAI")                      \
  X(OPAD, "PPAD")                      \
  X(OPNA, "PPNA")                      \
  X(MetasProducao, "PPMP")             \
  X(Manutencao, "PPMN")                \
  X(ManutencaoML, "PPML")              \
  X(ManutencaoMD, "PPMD")              \
  X(ManutencaoMC, "PPMC")              \
  X(ManutencaoCC, "PPCC")
