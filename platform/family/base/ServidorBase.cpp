/*
 * Registers the classes that the base system's server offers, all inside one constructor. A
 * registration ties a class name and its class and interface identifiers to the C++ type given as
 * template argument, and yields a reference that the server keeps as a public member. The
 * behaviour of the classes lives in those types.
 */
#include "platform/family/base/ServidorBase.h"

#include "platform/family/base/CadastrosDF.h"
#include "platform/family/base/DocumentoDF.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/base/RequisicaoInternaDF.h"
#include "platform/family/base/UsuarioDF.h"
#include "platform/family/codigobarras/CodigoBarrasDF.h"

// The ModuloFamilia base is built before the members, so AdicionaClasse can already work on it.
// The members are references, bound in the order the header declares them, whatever the order of
// this list. EstrCodBar is registered with QVDF_CodigoBarras, whose interface extends the
// structure's, under the structure's own name and identifiers.
ServidorBase::ServidorBase()
    : ModuloFamilia("QVServidorDF", "DF"),
      Usuario(AdicionaClasse<QVDF_Usuario>("QVDF_Usuario", CLSID_QVDF_Usuario, IID_IQVDF_Usuario)),
      Produto(AdicionaClasse<QVDF_Produto>(
          "QVDF_Produto", CLSID_QVDF_Produto, IID_IQVDF_Produto)),
      GradesProduto(AdicionaClasse<QVDF_GradesProduto>(
          "QVDF_GradesProduto", CLSID_QVDF_GradesProduto, IID_IQVDF_GradesProduto)),
      Plano(AdicionaClasse<QVDF_Plano>("QVDF_Plano", CLSID_QVDF_Plano, IID_IQVDF_Plano)),
      Requerente(AdicionaClasse<QVDF_Requerente>("QVDF_Requerente", CLSID_QVDF_Requerente, IID_IQVDF_Requerente)),
      Municipio(AdicionaClasse<QVDF_Municipio>("QVDF_Municipio", CLSID_QVDF_Municipio, IID_IQVDF_Municipio)),
      CTG(AdicionaClasse<QVDF_CTG>("QVDF_CTG", CLSID_QVDF_CTG, IID_IQVDF_CTG)),
      EstrCodBar(AdicionaClasse<QVDF_CodigoBarras>("QVDF_EstrCodBar", CLSID_QVDF_EstrCodBar,
                                                 IID_IQVDF_EstrCodBar)),
      Mensagem(AdicionaClasse<QVDF_Mensagem>("QVDF_Mensagem", CLSID_QVDF_Mensagem, IID_IQVDF_Mensagem)),
      RequisicaoInterna(AdicionaClasse<QVDF_RequisicaoInterna>(
          "QVDF_RequisicaoInterna", CLSID_QVDF_RequisicaoInterna, IID_IQVDF_RequisicaoInterna)),
      Feriado(AdicionaClasse<QVDF_Feriado>("QVDF_Feriado", CLSID_QVDF_Feriado, IID_IQVDF_Feriado)),
      NotasFiscais(AdicionaClasse<QVDF_NotasFiscais>("QVDF_NotasFiscais", CLSID_QVDF_NotasFiscais,
                                                     IID_IQVDF_NotasFiscais)),
      TipoDocumento(AdicionaClasse<QVDF_TipoDocumento>("QVDF_TipoDocumento", CLSID_QVDF_TipoDocumento,
                                                       IID_IQVDF_TipoDocumento)),
      CFOP(AdicionaClasse<QVDF_CFOP>("QVDF_CFOP", CLSID_QVDF_CFOP, IID_IQVDF_CFOP)) {}
