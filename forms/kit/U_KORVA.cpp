/*
 * Locks or unlocks one edit by a tax-situation flag, and closes the queries a window owns. Closing
 * walks the window's child tree first, then a registry object that hangs under the window as a
 * hidden child and is created on the first registration.
 */
#include "forms/kit/U_KORVA.h"

#include "globals/ErroRotina.h"
#include "globals/U_KORVA.h"

#include "platform/dataset/Query.h"

#include <QList>
#include <QPalette>
#include <QPointer>
#include <QVariant>
#include <QWidget>

using namespace korva::globals;

namespace korva::forms {

void HabilitaCampoDiferimento(const QString &situacaoTributaria, QWidget *edit, int flag, const std::function<void()> &zeraCampo)
{
    // With flag -1 and an empty code there is no lookup, and -1 then falls into the disabling
    // branch.
    if (flag == -1 && !situacaoTributaria.isEmpty()) {
        const QVariant v = BuscaValorCampo(QStringLiteral("Korva_fis.Situacao_Tributaria"), QStringLiteral("diferimento"),
                                           QStringLiteral("codigo_situacao_tributaria"), QString(), situacaoTributaria);
        bool ok = false;
        flag = v.toInt(&ok);
        // Thrown before the edit is touched, so a failed lookup changes neither its state nor its
        // field.
        if (v.isNull() || !ok)
            throw ErroRotina(QStringLiteral("Não foi possível converter variante do tipo (%1) para o tipo (Integer)")
                                 .arg(v.isNull() ? QStringLiteral("Null") : v.toString()));
    }
    if (!edit)
        return;
    QPalette palette = edit->palette();
    if (flag == 1) {
        edit->setEnabled(true);
        palette.setColor(QPalette::Base, Qt::white);
    } else {
        edit->setEnabled(false);
        if (zeraCampo)
            zeraCampo();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    }
    edit->setPalette(palette);
}

namespace {
// The queries a window owns without being their parent. A child of the window, so it goes with it.
class RegisteredQueries final : public QObject
{
public:
    using QObject::QObject;

    // The class has no Q_OBJECT macro, which qobject_cast needs, so dynamic_cast finds it; null
    // until something is registered.
    static RegisteredQueries *of(QObject *form)
    {
        for (QObject *child : form->children())
            if (auto *registry = dynamic_cast<RegisteredQueries *>(child))
                return registry;
        return nullptr;
    }

    // A QPointer turns null when its query is destroyed, so no entry dangles.
    QList<QPointer<korva::dataset::Query>> queries;
};

void closeQuery(korva::dataset::Query *query)
{
    if (query && query->Active())
        query->Close();
}

void closeChildQueries(QObject *object)
{
    const QObjectList children = object->children();
    for (QObject *child : children) {
        // An inner window is skipped with its whole subtree; `form` itself is not tested.
        if (child->isWidgetType() && static_cast<QWidget *>(child)->isWindow())
            continue;
        closeQuery(qobject_cast<korva::dataset::Query *>(child));
        closeChildQueries(child);
    }
}
} // namespace

void RegistraConsultaForm(QObject *form, korva::dataset::Query *query)
{
    if (!form || !query)
        return;
    RegisteredQueries *registry = RegisteredQueries::of(form);
    if (!registry)
        registry = new RegisteredQueries(form);
    // Drops entries of destroyed queries, so the list does not grow with dead ones.
    registry->queries.removeAll(nullptr);
    if (!registry->queries.contains(query))
        registry->queries.append(query);
}

void FechaConsultasForm(QObject *form)
{
    if (!form)
        return;
    closeChildQueries(form);
    if (RegisteredQueries *registry = RegisteredQueries::of(form)) {
        // Walks a copy, so a registration made while a query closes cannot disturb the loop.
        const QList<QPointer<korva::dataset::Query>> queries = registry->queries;
        for (const QPointer<korva::dataset::Query> &query : queries)
            closeQuery(query.data());
    }
}

} // namespace korva::forms
