#pragma once

#include "items/core/CiapItem.h"

#include <QString>
#include <QVariantMap>

#include <functional>

namespace korva::db {
class Connection;
}

namespace korva::items {

// What an item carries besides its own row (assets, CIAP instalments, lots), as the item save sees it:
// checked before the save, written inside the save's transaction, removed with the item.
class DependentesItem
{
public:
    virtual ~DependentesItem() = default;
    // Before the save; false refuses it (the implementation has shown its message).
    virtual bool verifica(db::Connection &c, const QVariantMap &item, bool inserindo) = 0;
    // After the item row was written, in the same transaction.
    virtual void grava(db::Connection &c, QVariantMap &item, bool inserindo) = 0;
    // While the item is being deleted, in the deletion's transaction.
    virtual void exclui(db::Connection &c, double sequencialItem) = 0;
};

// The assets, CIAP instalments and lots of an entry item.
class PatrimonioLotesItem : public DependentesItem
{
public:
    PatrimonioLotesItem(ControlePatrimonial controle, bool usaLote) : m_controle(std::move(controle)), m_usaLote(usaLote) {}
    // The CIAP instalments against the credit and, for a stored item using lots, the lot total against the
    // stock quantity ("Quantidade da Nota divergente da Quantidade do Lote!").
    bool verifica(db::Connection &c, const QVariantMap &item, bool inserindo) override;
    // The item's asset data (the columns the item row keeps for them), then GerarBem for a new item or
    // atualizaDadosBemPatrimonio for a changed one.
    void grava(db::Connection &c, QVariantMap &item, bool inserindo) override;
    // The instalments, the assets the item created and its lots.
    void exclui(db::Connection &c, double sequencialItem) override;

private:
    ControlePatrimonial m_controle;
    bool m_usaLote = false;
};

// An intermediate save of the item (in the middle of its edit): the item's asset columns are written and
// the lot total is checked as every save of the item does, but the CIAP instalments, which the user may
// still be generating, are not checked, and the item's assets are neither generated nor refreshed (the
// database makes those of a stored item from its row).
class GravacaoIntermediariaItem : public PatrimonioLotesItem
{
public:
    explicit GravacaoIntermediariaItem(bool usaLote) : PatrimonioLotesItem(ControlePatrimonial{}, usaLote) {}
    void grava(db::Connection &c, QVariantMap &item, bool inserindo) override;
};

// Saves an item with what it carries as one transaction: the checks first (false: nothing written), then
// `gravaItem` (the item save, which joins the transaction) and the dependants' writes, committed once. A
// failure anywhere rolls everything back and is thrown on.
bool GravaItemComDependentes(db::Connection &c, DependentesItem &dependentes, QVariantMap &item, bool inserindo,
                             const std::function<void(QVariantMap &item)> &gravaItem);

} // namespace korva::items
