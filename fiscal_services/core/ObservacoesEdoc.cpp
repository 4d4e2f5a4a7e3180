#include "fiscal_services/core/ObservacoesEdoc.h"

#include "platform/db/Connection.h"

namespace korva::fiscal_services {

TipoObservacao tipoObservacao(const QString &tipo)
{
    const QString t = tipo.trimmed().toLower();
    if (t == QLatin1String("ne"))
        return TipoObservacao::Entrada;
    if (t == QLatin1String("ct"))
        return TipoObservacao::CTe;
    if (t == QLatin1String("mdf"))
        return TipoObservacao::MDFe;
    return TipoObservacao::Saida;
}

QString SQLObservacoes()
{
    return QStringLiteral("SELECT 'ne' AS TIPO, NE.OBSERVACOES_ADICIONAIS AS OBSERVACOES, NE.ID_NOTA_FISCAL AS ID_DOCUMENTO\n"
                          "  FROM KORVA_MAT.NOTA_ENTRADA NE WHERE NE.ID_NOTA_FISCAL = :ID_NOTA_FISCAL\n"
                          "UNION ALL\n"
                          "SELECT 'ns', NS.OBSERVACOES_CORPO, NS.ID_NOTA_FISCAL\n"
                          "  FROM KORVA_MAT.NOTA_SAIDA NS WHERE NS.ID_NOTA_FISCAL = :ID_NOTA_FISCAL\n"
                          "UNION ALL\n"
                          "SELECT 'ct', CT.OBSERVACOES_GERAIS, CT.ID_CTE FROM KORVA_FIS.CTE CT WHERE CT.ID_CTE = :ID_CTE\n"
                          "UNION ALL\n"
                          "SELECT 'mdf', M.INFORMACOES_COMPLEMENTARES, M.ID_MDFE FROM KORVA_FIS.MDFE M WHERE M.ID_MDFE = :ID_MDFE");
}

QString verificaSelecaoObservacoesDocumentos(TipoObservacao tipo, const QStringList &situacoes)
{
    const bool cte = tipo == TipoObservacao::CTe;
    if (situacoes.isEmpty())
        return cte ? QStringLiteral("Selecione um conhecimento para prosseguir!") : QStringLiteral("Selecione um mdfe para prosseguir!");
    for (const QString &s : situacoes)
        if (s != QLatin1String("D"))
            return cte ? QString::fromUtf8("Somente é permitido alterar observações de conhecimento de transporte em digitaçao!")
                       : QString::fromUtf8("Somente é permitido alterar observações de MDFe em digitaçao!");
    return QString();
}

QString perguntaObservacaoVariosDocumentos(TipoObservacao tipo)
{
    switch (tipo) {
    case TipoObservacao::CTe:
        return QString::fromUtf8("Atenção! Existe mais de uma CTe selecionada. Esta observação será aplicada em todas CTe´s selecionadas.\r"
                                 "Cofirma a operação?");
    case TipoObservacao::MDFe:
        return QString::fromUtf8("Atenção! Existe mais de uma MDFe selecionada. Esta observação será aplicada em todas MDFe´s selecionadas.\r"
                                 "Cofirma a operação?");
    default:
        return QString::fromUtf8("Atenção! Existe mais de uma NFe selecionada. Esta observação será aplicada em todas NFe´s selecionadas.\r"
                                 "Cofirma a operação?");
    }
}

QString colunaChaveObservacao(TipoObservacao tipo)
{
    switch (tipo) {
    case TipoObservacao::CTe:
        return QStringLiteral("id_cte");
    case TipoObservacao::MDFe:
        return QStringLiteral("id_mdfe");
    default:
        return QStringLiteral("id_nota_fiscal");
    }
}

void gravarObservacaoDocumentos(db::Connection &c, TipoObservacao tipo, const QList<double> &ids, const QString &texto)
{
    QString sql;
    switch (tipo) {
    case TipoObservacao::Entrada:
        sql = QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET OBSERVACOES_ADICIONAIS = :OBSERVACOES WHERE ID_NOTA_FISCAL = :ID");
        break;
    case TipoObservacao::Saida:
        sql = QStringLiteral("UPDATE KORVA_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = :OBSERVACOES WHERE ID_NOTA_FISCAL = :ID");
        break;
    case TipoObservacao::CTe:
        sql = QStringLiteral("UPDATE KORVA_FIS.CTE SET OBSERVACOES_GERAIS = :OBSERVACOES WHERE ID_CTE = :ID");
        break;
    case TipoObservacao::MDFe:
        sql = QStringLiteral("UPDATE KORVA_FIS.MDFE SET INFORMACOES_COMPLEMENTARES = :OBSERVACOES WHERE ID_MDFE = :ID");
        break;
    }
    // Nested: a transaction the caller had open stays the caller's; the guard rolls back only its own.
    db::Transaction t(c, db::Transaction::Mode::Nested);
    for (const double id : ids)
        c.execute(sql, db::Params{}
                           .set(QStringLiteral("OBSERVACOES"), texto, db::ParamType::String)
                           .set(QStringLiteral("ID"), id, db::ParamType::Float));
    t.commit();
}

} // namespace korva::fiscal_services
