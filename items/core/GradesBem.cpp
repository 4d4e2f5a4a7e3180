/*
 * Loads an item's two asset grids with joined queries and writes one row at a time by its own key.
 * The load functions return the key as the first field of each row, and the write and delete
 * functions take it back to find the row. A location row is inserted blank first and filled by a
 * later update under the key the insert returned. Nothing is cached between calls, and no
 * transaction is opened or ended here.
 */
#include "items/core/GradesBem.h"

#include "items/core/CamposItem.h"
#include "platform/db/Connection.h"

namespace korva::items {

namespace {
// Binds the item's key as :I, the name shared by the item statements; callers chain further binds
// onto the result.
db::Params item(double sequencialItem)
{
    return db::Params{}.set(QStringLiteral("I"), sequencialItem, db::ParamType::Float);
}
} // namespace

QVector<SeriePlacaBem> SeriesPlacasItem(db::Connection &c, double sequencialItem)
{
    // The left join keeps a row whose asset is not there yet; its CODIGO_BEM then comes back null.
    const db::ResultSet rs = c.query(QStringLiteral("SELECT S.ID_ITEM_ENTRADA_BEM, B.CODIGO_BEM, S.NUMERO_SERIE, S.NUMERO_PLACA_REGISTRO "
                                                    "FROM KORVA_MAT.ITEM_ENTRADA_BEM S LEFT JOIN KORVA_FIS.BEM B ON B.ID_BEM = S.ID_BEM "
                                                    "WHERE S.SEQUENCIAL_ITEM_ENTRADA = :I ORDER BY S.ID_ITEM_ENTRADA_BEM"),
                                     item(sequencialItem));
    QVector<SeriePlacaBem> out;
    for (int r = 0; r < rs.rowCount(); ++r)
        out.push_back({rs.value(r, 0).toDouble(), rs.value(r, 1), rs.value(r, 2).toString(), rs.value(r, 3).toString()});
    return out;
}

void GravaSeriePlaca(db::Connection &c, double sequencialItem, double id, const QString &numeroSerie, const QString &numeroPlaca)
{
    // Blank text is stored as null and other text without its outer blanks: " AB1 " becomes "AB1",
    // "  " becomes null.
    const auto texto = [](const QString &t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed()); };
    c.execute(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA_BEM SET SEQUENCIAL_ITEM_ENTRADA = :I, NUMERO_SERIE = :S, NUMERO_PLACA_REGISTRO = :P "
                          "WHERE ID_ITEM_ENTRADA_BEM = :K"),
           item(sequencialItem)
               .set(QStringLiteral("S"), texto(numeroSerie), db::ParamType::String)
               .set(QStringLiteral("P"), texto(numeroPlaca), db::ParamType::String)
               .set(QStringLiteral("K"), id, db::ParamType::Float));
}

QVector<LocalizacaoBem> LocalizacoesItem(db::Connection &c, double sequencialItem)
{
    const db::ResultSet rs = c.query(QStringLiteral("SELECT L.ID_LOCALIZACAO_BEM, L.CODIGO_OBJETO_CUSTO, O.DESCRICAO, L.QUANTIDADE "
                                                    "FROM KORVA_FIS.LOCALIZACAO_BEM L LEFT JOIN KORVA_GER.OBJETO_CUSTO O "
                                                    "ON O.CODIGO_OBJETO_CUSTO = L.CODIGO_OBJETO_CUSTO "
                                                    "WHERE L.SEQUENCIAL_ITEM_ENTRADA = :I ORDER BY L.ID_LOCALIZACAO_BEM"),
                                     item(sequencialItem));
    QVector<LocalizacaoBem> out;
    for (int r = 0; r < rs.rowCount(); ++r)
        out.push_back({rs.value(r, 0).toDouble(), rs.value(r, 1), rs.value(r, 2).toString(), numeroCampo(rs.value(r, 3))});
    return out;
}

// Adds up the rows in memory, unsaved edits included, without reading the database; no rows give
// 0, and 2 and 3.5 give 5.5.
double SomaLocalizacoes(const QVector<LocalizacaoBem> &linhas)
{
    double soma = 0;
    for (const LocalizacaoBem &l : linhas)
        soma += l.quantidade;
    return soma;
}

double IncluiLocalizacao(db::Connection &c, double sequencialItem)
{
    // The key is drawn before the insert because the caller needs it to update or delete the new
    // row.
    const double id = double(c.nextSequenceValue(QStringLiteral("KORVA_FIS.SQ_LOCALIZACAO_BEM")));
    // Quantity 0 leaves the item's sum unchanged until GravaLocalizacao fills the row.
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.LOCALIZACAO_BEM (ID_LOCALIZACAO_BEM, SEQUENCIAL_ITEM_ENTRADA, CODIGO_OBJETO_CUSTO, QUANTIDADE) "
                          "VALUES (:K, :I, NULL, 0)"),
           item(sequencialItem).set(QStringLiteral("K"), id, db::ParamType::Float));
    return id;
}

void GravaLocalizacao(db::Connection &c, double id, const QVariant &codigoObjetoCusto, double quantidade)
{
    // An empty code clears the cost object to null. The code is not checked here;
    // DescricaoObjetoCustoAtivo is the check for an active one.
    c.execute(QStringLiteral("UPDATE KORVA_FIS.LOCALIZACAO_BEM SET CODIGO_OBJETO_CUSTO = :O, QUANTIDADE = :Q WHERE ID_LOCALIZACAO_BEM = :K"),
           db::Params{}
               .set(QStringLiteral("O"), campoVazio(codigoObjetoCusto) ? QVariant() : QVariant(numeroCampo(codigoObjetoCusto)), db::ParamType::Float)
               .set(QStringLiteral("Q"), quantidade, db::ParamType::Float)
               .set(QStringLiteral("K"), id, db::ParamType::Float));
}

void ExcluiLocalizacao(db::Connection &c, double id)
{
    c.execute(QStringLiteral("DELETE FROM KORVA_FIS.LOCALIZACAO_BEM WHERE ID_LOCALIZACAO_BEM = :K"),
           db::Params{}.set(QStringLiteral("K"), id, db::ParamType::Float));
}

std::optional<QString> DescricaoObjetoCustoAtivo(db::Connection &c, const QVariant &codigoObjetoCusto)
{
    bool numero = false;
    // The whole trimmed text must be a number: " 12 " gives 12, while "12a" leaves numero false
    // and ends without a query.
    const double codigo = codigoObjetoCusto.toString().trimmed().toDouble(&numero);
    if (campoVazio(codigoObjetoCusto) || !numero)
        return std::nullopt;
    const db::ResultSet rs = c.query(QStringLiteral("SELECT DESCRICAO FROM KORVA_GER.OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = :O AND ATIVO = 1"),
                                     db::Params{}.set(QStringLiteral("O"), codigo, db::ParamType::Float));
    if (rs.isEmpty())
        return std::nullopt;
    // An active cost object with a null description still returns a value, an empty string, so
    // callers must test the optional and not the text.
    return rs.value(0, 0).toString();
}

} // namespace korva::items
