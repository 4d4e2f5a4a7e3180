/*
 * Checks, writes and deletes the assets, CIAP instalments and lots that hang on an entry item.
 * GravaItemComDependentes drives a save: verifica runs before anything is written, then the item
 * row and the dependants go into one transaction. The implementations find their rows by
 * SEQUENCIAL_ITEM_ENTRADA, taken from the item map when checking and saving and passed as an
 * argument when deleting.
 */
#include "items/core/DependentesItem.h"

#include "items/core/BemPatrimonio.h"
#include "items/core/LoteValidade.h"

#include "items/core/CamposItem.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"

#include <cmath>

namespace korva::items {

namespace {

// The item's asset columns that the item row keeps and the general item save does not write.
void gravaColunasBemItem(db::Connection &c, const QVariantMap &item)
{
    using T = db::ParamType;
    static const std::pair<const char *, T> colunas[] = {
        {"CODIGO_BEM_INICIAL", T::Float}, {"ID_BEM", T::Float}, {"DESCRICAO_BEM", T::String}, {"COMPLEMENTO_BEM", T::String},
        {"NUMERO_SERIE_BEM", T::String}, {"CODIGO_OBJETO_CUSTO_BEM", T::Float}, {"ID_LOCAL_BEM", T::Float}, {"RESPONSAVEL_BEM", T::String},
        {"OBSERVACAO_LOCAL_BEM", T::String}};
    QStringList sets;
    db::Params p;
    for (const auto &[coluna, tipo] : colunas) {
        const QString nome = QString::fromLatin1(coluna);
        // A column missing from the map keeps its stored value, while one that is present but
        // blank is written as NULL.
        if (!item.contains(nome))
            continue;
        sets << QStringLiteral("%1 = :%1").arg(nome);
        const QVariant v = item.value(nome);
        p.set(nome, v.isNull() || v.toString().trimmed().isEmpty() ? QVariant() : v, tipo);
    }
    // With no column to set, the UPDATE would have an empty SET list.
    if (sets.isEmpty())
        return;
    p.set(QStringLiteral("ITEM_ALVO"), numeroCampo(item.value(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"))), T::Float);
    c.execute(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET ") + sets.join(QStringLiteral(", ")) +
                  QStringLiteral(" WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM_ALVO"),
              p);
}

} // namespace

bool PatrimonioLotesItem::verifica(db::Connection &c, const QVariantMap &item, bool inserindo)
{
    if (!validaSomaParcelaCIAPBem(c, m_controle, item))
        return false;
    // The lot total is looked up by the item's key and compared with the quantity in the map, so
    // an item still being inserted skips the test.
    if (m_usaLote && !inserindo) {
        if (!TotalLoteConfere(c, numeroCampo(item.value(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"))), numeroCampo(item.value(QStringLiteral("QUANTIDADE_UND")))))
            return false;
    }
    return true;
}

void PatrimonioLotesItem::grava(db::Connection &c, QVariantMap &item, bool inserindo)
{
    // A stored item without assets yet (its first save was an intermediate one) gets them as a new item
    // does: from a free initial code the database has made them with the row; a held one moves on here.
    const double sequencialItem = numeroCampo(item.value(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")));
    // For a new item the first operand settles it and no query runs. For a stored one, finding any
    // asset row chooses the refresh over the generation.
    if (inserindo || c.query(QStringLiteral("SELECT 1 FROM KORVA_FIS.BEM WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA"),
                             db::Params{}.set(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), sequencialItem, db::ParamType::Float))
                         .isEmpty())
        GerarBem(c, m_controle, item);
    else
        atualizaDadosBemPatrimonio(c, item);
    // Comes last, so the columns are written from the map as the asset step leaves it.
    gravaColunasBemItem(c, item);
}

void GravacaoIntermediariaItem::grava(db::Connection &c, QVariantMap &item, bool)
{
    // verifica and exclui stay inherited; only the asset generation and refresh are left out.
    gravaColunasBemItem(c, item);
}

// Opens no transaction of its own: the caller's must make these deletes stand or fall together.
// Lot transfers are removed before the lots.
void PatrimonioLotesItem::exclui(db::Connection &c, double sequencialItem)
{
    excluirCiapItem(c, sequencialItem);
    ExcluiBensItem(c, sequencialItem);
    const db::Params k = db::Params{}.set(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), sequencialItem, db::ParamType::Float);
    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA"), k);
    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.LOTE_VALIDADE WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA"), k);
}

bool GravaItemComDependentes(db::Connection &c, DependentesItem &dependentes, QVariantMap &item, bool inserindo,
                             const std::function<void(QVariantMap &item)> &gravaItem)
{
    // A refusal returns before the transaction is opened, so there is nothing to undo.
    if (!dependentes.verifica(c, item, inserindo))
        return false;
    db::Transaction transacao(c);
    db::Connection::DeferCommits adiados(c);
    // The item row goes first because grava needs SEQUENCIAL_ITEM_ENTRADA in the map, and
    // gravaItem receives that same map and can fill it in. An exception from either call skips the
    // commit.
    gravaItem(item);
    dependentes.grava(c, item, inserindo);
    transacao.commit();
    return true;
}

} // namespace korva::items
