// TF_eDoc_Nativo's refresh of an invoice in its lists while a batch is built: number, series and access key as
// the database holds them, in the selection and in the list in front.
#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "globals/U_Datamodule_Library.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <QCoreApplication>

namespace korva::edoc_native {

namespace {

// The three columns written on the current row of a list that has them (only in the list: a read-only list is
// left as it is).
void gravaDadosNFeListaNativa(dataset::Query &q, const db::ResultSet &nota)
{
    if (!q.CanModify())
        return;
    q.Edit();
    for (const char *coluna : {"NUMERO_DOCUMENTO", "SERIE", "CHAVE_ACESSO"})
        if (dataset::Field *f = q.FindField(QLatin1String(coluna)))
            f->SetValue(nota.value(0, QLatin1String(coluna)));
    q.Post();
}

} // namespace

void TF_eDoc_Nativo::atualizarDadosNFeRomaneio(dataset::Query *query)
{
    if (query && query->Active() && !query->IsEmpty()) {
        const QVariant id = query->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsVariant();
        const db::ResultSet nota = globals::DataModule_Library->Database1->connection().query(
            QStringLiteral("SELECT NUMERO_DOCUMENTO, SERIE, CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID_NOTA_FISCAL"),
            db::Params{}.set(QStringLiteral("ID_NOTA_FISCAL"), id));
        if (!nota.isEmpty()) {
            dataset::Query *ativa = queryDocumentoAtivo();
            if (ativa && ativa != query && ativa->Active() && ativa->FindField(QStringLiteral("ID_NOTA_FISCAL")) &&
                ativa->Locate(QStringLiteral("ID_NOTA_FISCAL"), id))
                gravaDadosNFeListaNativa(*ativa, nota);
            gravaDadosNFeListaNativa(*query, nota);
        }
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace korva::edoc_native
