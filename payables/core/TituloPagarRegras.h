#pragma once

#include <QSet>

#include <optional>
#include <QString>
#include <QVariant>

namespace korva::db {
class Connection;
}
namespace korva::dataset {
class DataSet;
class Query;
}

namespace korva::payables {

// The record rules of a payable title (the events of Q_TituloPagar): the defaults of a new title, the
// ordered checks of every save, the issue-date window, the set-up after a save and on going into edit,
// and the delete rules. They run whoever drives the record: the list window, the entry-invoice window
// or the detail window's save. What they need of the detail window comes through DetalheTitulo.

// The detail window as the rules see it; every member has a neutral default, so that a record driven
// without a detail window still passes the rules.
class DetalheTitulo
{
public:
    virtual ~DetalheTitulo() = default;
    // Whether the title's financial distribution (Q_Custo_Titulo_Pagar) has rows.
    virtual bool possuiRateio() const { return false; }
    // The focus for a refused field, when the field can take it.
    virtual void focaDataDesconto() {}
    virtual void focaEspecie() {}
    // The issue-date edit is locked (greyed) once the date lies inside the allowed window.
    virtual void bloqueiaDataEmissao() {}
    // After a save: the distribution regenerated from the invoice.
    virtual void GeraCustoTituloPagar() {}
    // After a save with the replication switch on: the company edit and its button locked.
    virtual void bloqueiaEmpresa() {}
    // The origin choice: the letters that may be chosen (all disabled when the set is empty and
    // `grupoHabilitado` is false).
    virtual void habilitaOrigens(bool grupoHabilitado, const QSet<QChar> &origens)
    {
        Q_UNUSED(grupoHabilitado);
        Q_UNUSED(origens);
    }
    // The sales order's description shown beside the title (empty when none).
    virtual void mostraOrdemVenda(const QString &descricao) { Q_UNUSED(descricao); }
    // AdiantamentoFornecedorDetalhe of the window.
    virtual bool adiantamentoFornecedor() const { return false; }
    // The wallet value worked out from the title's payment instructions, written with the next save.
    virtual std::optional<double> valorCarteira() const { return std::nullopt; }
};

// Where the record is driven from.
struct ContextoTitulo
{
    DetalheTitulo *detalhe = nullptr;
    // The entry invoice's record when the entry-invoice window creates the title (insert defaults).
    const korva::dataset::DataSet *notaEntrada = nullptr;
    // The company chosen in the list's company filter (0 or null: every company).
    QVariant empresaFiltro;
    // "O" while the list window has been created and not shown, "T" once shown.
    QString origemLista = QStringLiteral("O");
};

// Installs the rules on the list's query as its AfterInsert, BeforePost, AfterPost, AfterEdit,
// AfterScroll and BeforeDelete events. `contexto` must outlive the query's use.
void InstalaRegrasTituloPagar(korva::dataset::Query &titulo, const ContextoTitulo &contexto);

// The events, callable one by one (tests; the entry-invoice window's own driving).
void Q_TituloPagarAfterInsert(korva::dataset::Query &titulo, const ContextoTitulo &contexto);
void Q_TituloPagarBeforePost(korva::dataset::Query &titulo, const ContextoTitulo &contexto);
void Q_TituloPagarAfterPost(korva::dataset::Query &titulo, const ContextoTitulo &contexto);
void Q_TituloPagarAfterEdit(korva::dataset::Query &titulo, const ContextoTitulo &contexto);
void Q_TituloPagarAfterScroll(korva::dataset::Query &titulo, const ContextoTitulo &contexto);
void Q_TituloPagarBeforeDelete(korva::dataset::Query &titulo, const ContextoTitulo &contexto);

// The tolerance in days of the issue date of a loose title (origin "D"): VALOR_N of the accounting
// parameter "p$dias_emissao_titulo_avulso" as a 16-bit count, 0 without one.
int DiasEmissaoTituloAvulso(korva::dataset::Query &titulo);

// Whether the issue date of the record may be typed: inserting, origin "D" and a tolerance above 0.
bool habilitarDataEmissao(korva::dataset::Query &titulo);

// The origin letters the detail window offers for a title of origin `origem` going into edit (see
// Q_TituloPagarAfterEdit); empty with `grupoHabilitado` false for a conversion title ("O").
QSet<QChar> OrigensHabilitadas(const QString &origem, bool utilizaAcademico, bool adiantamentoFornecedor, bool *grupoHabilitado);

// Whether `contrato` is a contract of type "FO", "DP" or "CG" of the supplier (or of no supplier).
bool ContratoDoFornecedor(korva::db::Connection &c, const QVariant &contrato, const QVariant &fornecedor);

} // namespace korva::payables
