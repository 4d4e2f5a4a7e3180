/*
 * Opens the XML import window through a factory that another module registers, and prepares it for
 * one stored document. ImportaDocumentoXml reads the document's text by its key, binds it to a new
 * window, for an NF-e refuses a key already entered and looks up the supplier, and then shows the
 * window modally. The factory and two flags of the import are kept here as state shared by the
 * whole process.
 */
#include "entry_invoice/core/ImportacaoXmlServico.h"

#include "platform/core/Errors.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

namespace korva::entry_invoice {

using namespace korva;

bool vImportacaoMultiCTe = false;
bool vImportadoComInconsistencia = false;

namespace {

FabricaImportacaoXml &fabrica()
{
    // Built at the first call, so a module can register its factory while the program is still
    // starting, whatever the order in which static objects are set up.
    static FabricaImportacaoXml f;
    return f;
}

// The module's connection ("Data_Base").
db::Connection &conexao()
{
    const dataset::Query q;
    return q.connection();
}

} // namespace

FabricaImportacaoXml SetFabricaImportacaoXml(FabricaImportacaoXml nova)
{
    return std::exchange(fabrica(), std::move(nova));
}

std::unique_ptr<JanelaImportacaoXml> CriaImportacaoXml(QObject *owner)
{
    if (!fabrica())
        throw core::Error(QStringLiteral("Importação de XML não disponível."));
    return fabrica()(owner);
}

void ImportaDocumentoXml(QObject *owner, double codigoEmpresa, const QString &ufEmpresa, const QString &chaveAcesso, const QString &especie)
{
    const db::ResultSet xml = conexao().query(
        QStringLiteral("SELECT ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE WHERE CHAVE_ACESSO = :CHAVE ORDER BY ID_MDE_XMLNFE"),
        db::Params{}.set(QStringLiteral("CHAVE"), chaveAcesso));
    // When several rows hold the same key, the one with the lowest ID_MDE_XMLNFE is used.
    if (xml.isEmpty() || xml.value(0, 0).isNull())
        throw core::Error(QStringLiteral("XML do documento não encontrado! Chave de Acesso: ") + chaveAcesso);
    std::unique_ptr<JanelaImportacaoXml> janela = CriaImportacaoXml(owner);
    janela->SetCodigoEmpresa(codigoEmpresa);
    janela->SetUfEmpresa(ufEmpresa);
    janela->SetChaveAcesso(chaveAcesso);
    janela->SetXML(xml.value(0, 0).toString().toUtf8());
    janela->ExecutaWS(especie);
    // The document must be bound by ExecutaWS before this step, as CNPJEmitente reads the bound
    // document. A CT-e skips both the duplicate check and the supplier.
    if (especie == QLatin1String("NFE")) {
        const int existentes = conexao()
                                   .scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = :EMPRESA "
                                                          "AND CHAVE_ACESSO_NFE = :CHAVE AND COALESCE(SITUACAO, 'A') <> 'C'"),
                                           db::Params{}.set(QStringLiteral("EMPRESA"), codigoEmpresa).set(QStringLiteral("CHAVE"), chaveAcesso))
                                   .toInt();
        if (existentes > 0)
            throw core::Error(QStringLiteral("Já existe uma nota de entrada com esta chave de acesso! Chave de Acesso: ") + chaveAcesso);
        const QVariant fornecedor = conexao().scalar(QStringLiteral("SELECT MIN(F.CODIGO_FORNECEDOR) FROM KORVA_MAT.FORNECEDOR F "
                                                                    "JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE WHERE E.CPF_CNPJ = :CNPJ"),
                                                     db::Params{}.set(QStringLiteral("CNPJ"), janela->CNPJEmitente()));
        // MIN gives one row even when nothing matches, holding a null, which becomes 0; with
        // several suppliers of one CNPJ the lowest code wins.
        janela->SetCodigoFornecedor(fornecedor.isNull() ? 0.0 : fornecedor.toDouble());
    }
    janela->SetCodigoEmpresa(codigoEmpresa);
    janela->SetChaveAcesso(chaveAcesso);
    janela->SetEspecie(especie);
    janela->ShowModal();
}

} // namespace korva::entry_invoice
