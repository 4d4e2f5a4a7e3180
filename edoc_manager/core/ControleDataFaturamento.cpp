#include "edoc_manager/core/ControleDataFaturamento.h"

#include "globals/ErroRotina.h"
#include "platform/db/Connection.h"

namespace korva::edoc_manager {

namespace {

QDate dataDoTexto(const QString &texto)
{
    return QDate::fromString(texto.trimmed().left(10), QStringLiteral("dd/MM/yyyy"));
}

QString textoDaData(const QDate &data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

std::optional<QString> RecusaDataFaturamento(db::Connection &c, const QDate &dataFaturamento, const QDate &dataDocumento, double codigoEmpresa)
{
    db::Params p;
    p.set(QStringLiteral("DATA"), QDateTime(dataFaturamento, QTime(0, 0)), db::ParamType::DateTime);
    p.set(QStringLiteral("EMPRESA"), codigoEmpresa, db::ParamType::Float);
    const db::ResultSet r = c.query(QStringLiteral("SELECT SITUACAO FROM KORVA_FIS.CONTROLE_DATA_FATURAMENTO WHERE DATA_FATURAMENTO = :DATA "
                                                   "AND CODIGO_EMPRESA = :EMPRESA"),
                                    p);
    const QString situacao = r.isEmpty() ? QString() : r.value(0, 0).toString().trimmed().toUpper();
    if (situacao.isEmpty() || situacao == QLatin1String("P"))
        return QString::fromUtf8("Operação não permitida! A Data de Faturamento escolhida não foi aberta! ");
    if (situacao == QLatin1String("F"))
        return QString::fromUtf8("Operação não permitida! A Data de Faturamento escolhida está Fechada! ");
    if (dataDocumento < dataFaturamento)
        return QString::fromUtf8("Operação não permitida! A nota selecionada não pertence a mesma data de faturamento escolhida na tela principal! "
                                 "(Data Saída Nota: %1 Data de Faturamento: %2)")
            .arg(textoDaData(dataDocumento), textoDaData(dataFaturamento));
    if (dataDocumento > dataFaturamento)
        return QStringLiteral("A Data Movimento %1 maior que a Data do Faturamento %2").arg(textoDaData(dataDocumento), textoDaData(dataFaturamento));
    return std::nullopt;
}

void validarDataFaturamento(db::Connection &c, const QString &dataFaturamento, const QString &dataDocumento, double codigoEmpresa)
{
    if (const std::optional<QString> recusa = RecusaDataFaturamento(c, dataDoTexto(dataFaturamento), dataDoTexto(dataDocumento), codigoEmpresa))
        throw globals::ErroRotina(*recusa);
}

void validarDataFaturamentoDocumentos(db::Connection &c, int parametroDataFaturamento, const QString &dataFaturamento, double codigoEmpresa,
                                      const QList<DocumentoFaturamento> &documentos)
{
    if (parametroDataFaturamento != 1)
        return;
    for (const DocumentoFaturamento &d : documentos)
        if (d.formaEmissao == 1)
            validarDataFaturamento(c, dataFaturamento, d.dataDocumento, codigoEmpresa);
}

} // namespace korva::edoc_manager
