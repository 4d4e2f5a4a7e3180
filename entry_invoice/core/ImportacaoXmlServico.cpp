#include "entry_invoice/core/ImportacaoXmlServico.h"

#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"

namespace korva::entry_invoice {

using namespace korva;

bool vImportacaoMultiCTe = false;
bool vImportadoComInconsistencia = false;

namespace {

FabricaImportacaoXml &fabrica()
{
    static FabricaImportacaoXml f;
    return f;
}

std::unique_ptr<dataset::Query> abre(const QString &sql, const std::vector<std::pair<QString, QVariant>> &valores)
{
    auto q = std::make_unique<dataset::Query>();
    q->SQL().SetText(sql);
    for (const auto &[nome, valor] : valores)
        q->ParamByName(nome).SetValue(valor);
    q->Open();
    return q;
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
    const auto xml = abre(QStringLiteral("SELECT ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE WHERE CHAVE_ACESSO = :CHAVE ORDER BY ID_MDE_XMLNFE"),
                          {{QStringLiteral("CHAVE"), chaveAcesso}});
    if (xml->IsEmpty() || xml->FieldByName(QStringLiteral("ARQUIVO_XML")).IsNull())
        throw core::Error(QStringLiteral("XML do documento não encontrado! Chave de Acesso: ") + chaveAcesso);
    std::unique_ptr<JanelaImportacaoXml> janela = CriaImportacaoXml(owner);
    janela->SetCodigoEmpresa(codigoEmpresa);
    janela->SetUfEmpresa(ufEmpresa);
    janela->SetChaveAcesso(chaveAcesso);
    janela->SetXML(xml->FieldByName(QStringLiteral("ARQUIVO_XML")).Value().toString().toUtf8());
    janela->ExecutaWS(especie);
    if (especie == QLatin1String("NFE")) {
        const auto existe = abre(QStringLiteral("SELECT COUNT(*) QTD FROM KORVA_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = :EMPRESA "
                                                "AND CHAVE_ACESSO_NFE = :CHAVE AND COALESCE(SITUACAO, 'A') <> 'C'"),
                                 {{QStringLiteral("EMPRESA"), codigoEmpresa}, {QStringLiteral("CHAVE"), chaveAcesso}});
        if (existe->FieldByName(QStringLiteral("QTD")).Value().toInt() > 0)
            throw core::Error(QStringLiteral("Já existe uma nota de entrada com esta chave de acesso! Chave de Acesso: ") + chaveAcesso);
        const auto fornecedor = abre(QStringLiteral("SELECT F.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F "
                                                    "JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE "
                                                    "WHERE E.CPF_CNPJ = :CNPJ ORDER BY F.CODIGO_FORNECEDOR"),
                                     {{QStringLiteral("CNPJ"), janela->CNPJEmitente()}});
        janela->SetCodigoFornecedor(fornecedor->IsEmpty() ? 0.0 : fornecedor->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value().toDouble());
    }
    janela->SetCodigoEmpresa(codigoEmpresa);
    janela->SetChaveAcesso(chaveAcesso);
    janela->SetEspecie(especie);
    janela->ShowModal();
}

} // namespace korva::entry_invoice
