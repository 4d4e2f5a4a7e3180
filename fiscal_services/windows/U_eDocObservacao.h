#pragma once

#include "fiscal_services/core/ObservacoesEdoc.h"
#include "forms/bases/U_DetailGrid5.h"

#include <functional>

class QObject;
class QVariant;

class QLabel;

namespace korva::dataset {
class DataSource;
class Query;
}
namespace korva::db {
class Database;
}
namespace korva::edoc {
class IImplementsEdoc;
}
namespace korva::ui {
class DBMemo;
}

namespace korva::fiscal_services {

// "Observações": the observation text of the documents selected in a document console, edited in one memo and
// written onto every selected document at once (core/ObservacoesEdoc). The console gives it, in this order, the
// selected document's situation, the observation kind of its observation query's row, that query's database, the
// query's data source (the memo shows and edits its OBSERVACOES, a query with cached updates) and itself, shows it modally and releases it. "Grava"
// writes the memo's whole text and closes; "Sair" closes without writing. A cancelled document ("C") is shown
// read-only.
class TF_eDocObservacao : public korva::forms::TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_eDocObservacao(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    korva::ui::DBMemo *DBMemo1 = nullptr;

    void prc_set_situacaoDocumento(const QString &p_situacao) { _situacao = p_situacao; }
    void prc_set_tipoObservacao(const QString &p_tipoObservacao) { _tipoObservacao = p_tipoObservacao; }
    void prc_set_database(korva::db::Database *p_database) { _database = p_database; }
    void prc_set_dsObservacoes(korva::dataset::DataSource *p_dataSource);
    void prc_set_telaEdoc(korva::edoc::IImplementsEdoc *p_telaEdoc) { _telaEdoc = p_telaEdoc; }
    // The MDF-e the console has selected ("mdf"): the consoles' MDF-e selection is not part of their common
    // interface, so the MDF-e tab hands its own.
    std::function<QList<double>()> selecionarMDFe;

    void B_GravaClick() override;
    void gravaObservacoes();
    void gravarObservacaoEntrada(korva::dataset::Query *Q_Notas);
    void gravarObservacaoSaida(korva::dataset::Query *Q_Notas);
    void gravarObservacaoCTe(korva::dataset::Query *Q_Notas);
    void gravarObservacaoMDFe(const QList<double> &ids);

protected:
    void FormShow() override;

private:
    // The selection's ids of the kind's key column, from its first row.
    static QList<double> idsSelecao(korva::dataset::Query *selecao, TipoObservacao tipo);
    // The question for several documents (No: nothing written), the text written all or none, the error shown.
    void gravar(TipoObservacao tipo, const QList<double> &ids);

    QString _situacao;
    QString _tipoObservacao;
    korva::db::Database *_database = nullptr;
    korva::edoc::IImplementsEdoc *_telaEdoc = nullptr;
    korva::dataset::DataSource *_dataSource = nullptr;
    QString m_texto;
};

// The consoles' side of the editor. The observation query (SQLObservacoes) is edited in the cache only: the editor
// writes the text itself onto every selected document. Both are owned by `dono`; the query is set into `consulta`.
korva::dataset::DataSource *criaConsultaObservacoes(QObject *dono, korva::dataset::Query *&consulta);
// Reopens the query on one invoice, CT-e or MDF-e (the other ids null).
void abreConsultaObservacoes(korva::dataset::Query &consulta, const QVariant &idNotaFiscal, const QVariant &idCte,
                             const QVariant &idMdfe);
// Shows the editor modally over `pai` on the query of `observacoes`, for the console `tela`, and releases it.
void editaObservacoes(QWidget *pai, korva::edoc::IImplementsEdoc *tela, korva::dataset::DataSource *observacoes,
                      const QString &situacao, const QString &tipo, std::function<QList<double>()> selecionarMDFe = {});
// "Observações" of a console's CT-e (its selecionarCTe): none selected, or one not in typing, is refused with its
// warning; otherwise the editor on the first selected CT-e, which writes the text onto every selected one.
void editaObservacoesCTe(QWidget *pai, korva::edoc::IImplementsEdoc *tela, korva::dataset::Query &consulta,
                         korva::dataset::DataSource *observacoes);

} // namespace korva::fiscal_services
