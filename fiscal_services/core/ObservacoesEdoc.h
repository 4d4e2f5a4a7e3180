#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace korva::db {
class Connection;
}

namespace korva::fiscal_services {

// The free observation text of the documents selected in a document console, as the observations editor
// (windows/U_eDocObservacao) reads and writes it. The consoles' observation query gives one row per kind of
// document (`TIPO`): "ne" the entry invoice's additional observations, "ns" the outgoing invoice's body
// observations, "ct" the CT-e's general observations, "mdf" the MDF-e's complementary information.
enum class TipoObservacao { Entrada, Saida, CTe, MDFe };

// "ne", "ct" and "mdf" (any letter case, blanks trimmed) are their kinds; any other text is the outgoing invoice's.
TipoObservacao tipoObservacao(const QString &tipo);

// Q_Observacoes: TIPO, OBSERVACOES and ID_DOCUMENTO of the entry and the outgoing invoice of :ID_NOTA_FISCAL, the
// CT-e :ID_CTE and the MDF-e :ID_MDFE (a parameter left null gives no row of its kinds).
QString SQLObservacoes();

// The check of a CT-e or MDF-e selection before its observations are edited (their situations, in selection order):
// none selected, or one not in typing ("D"), gives the warning; empty when it passes.
QString verificaSelecaoObservacoesDocumentos(TipoObservacao tipo, const QStringList &situacoes);

// The question asked before one text is written onto several documents.
QString perguntaObservacaoVariosDocumentos(TipoObservacao tipo);

// The column written for a kind and the selection's key column ("id_nota_fiscal", "id_cte", "id_mdfe").
QString colunaChaveObservacao(TipoObservacao tipo);

// Writes `texto` as the observation of every document of `ids`, all or none: in a transaction of its own, committed
// here, or inside the one the caller has open, which stays the caller's to commit. Raises the database's error.
void gravarObservacaoDocumentos(korva::db::Connection &c, TipoObservacao tipo, const QList<double> &ids, const QString &texto);

} // namespace korva::fiscal_services
