#pragma once

#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>

namespace korva::dataset {
class DataSet;
class Query;
class UpdateSQL;
} // namespace korva::dataset
namespace korva::db {
class Connection;
}

namespace korva::entry_invoice {

// The entry-invoice record: the statement of the list window's record query.
//
// N.* of KORVA_MAT.NOTA_ENTRADA with the read-only columns the windows show and the rules read, and the
// row conditions: key above 0; the company of :CODIGO_EMPRESA (all permitted companies when 0); origins
// M, D, R and A; no customer return; the situations admitted by :ABERTA ... :FECHADA ("S"); categories
// the user may use; the one key of :SEQUENCIAL_NOTA_ENTRADA when it is not NULL. Then the marker
// "/*FILTRO*/" where the list's search adds its conditions, and the optional blocks CHAVE (key equal to
// :CHAVE) and DATA (entry date between :DATA_INICIAL and :DATA_FINAL unless :ELIMINAR_FILTRO_DATA is
// 1), written for AlternaBlocosSQL: DATA on and CHAVE off as given here.
QString SQLNotaEntrada();

// The statements that write the record (insert, update, delete by the old key). Codes of partner 0 are
// stored as NULL and the values NULL as 0 (CONFERIDA NULL as "N"). The update carries the optimistic
// check of concurrent edits: it changes the row only while its VERSAO_REGISTRO is still the one read,
// and stores the version the save set (NotaEntradaRegistro stamps it). The access key is replaced only
// when the category does not print its own invoices and the stored row is not an imported one.
QString SQLInsereNotaEntrada();
QString SQLAlteraNotaEntrada();
QString SQLExcluiNotaEntrada();
// Puts the three statements into `update`.
void PreparaUpdNotaEntrada(dataset::UpdateSQL &update);
// Makes `query` the record query (closing it): the statement, cached updates written by `update`, and
// the parameters of the invoices of `empresa` (0 = every permitted company) in every situation, no
// key, no date filter. The caller changes the parameters it needs before opening.
void PreparaNotaEntrada(dataset::Query &query, dataset::UpdateSQL &update, double empresa);

// The SET item that every writer of KORVA_MAT.NOTA_ENTRADA other than the record's own save puts into its
// UPDATE: the row's version moves on, so that a clerk who read the invoice before cannot save over it.
inline QString NovaVersaoNotaEntrada()
{
    return QStringLiteral("VERSAO_REGISTRO = COALESCE(VERSAO_REGISTRO, 0) + 1");
}

// The message of a save refused because another session changed the invoice after it was read.
QString MensagemNotaAlteradaPorOutroUsuario(double sequencialNotaEntrada);
// The message of an exact duplicate (same number, series, species, origin, partner and property).
QString MensagemNotaDuplicada();

// What the record's handlers need of the list and detail windows. The list window fills it; every
// callback may be left empty (nothing is shown or moved then).
struct ContextoNotaEntrada
{
    // --- list window
    // The code of the company chosen in the company box; 0 for "<Todas>".
    std::function<double()> empresaSelecionada;
    bool telaChamadaNotaEntrada = false;
    QString vFluxoEntrada;
    // After open: the company list is opened (when it is closed) while telaChamadaNotaEntrada is set,
    // then the invoice parameters of the company in use are read again.
    std::function<void()> abreListaEmpresas;
    std::function<void(double empresa)> abreParametrosEmpresa;

    // --- detail window
    std::function<bool()> detalheVisivel;          // the detail window is showing
    std::function<bool()> notaFechada;             // its close button reads "&Reabrir Nota"
    std::function<QString()> erroChaveAcessoSefaz; // last access-key situation at the tax authority
    std::function<bool()> chaveAcessoHabilitada;   // the access-key edit is enabled
    bool vNFE_Produtor_Rural = false;
    bool vNotaImportadaXML = false;                // an automatic XML import is saving
    bool validarEmissaoOrdemCompra = false;
    bool planoContasUnificado = false;
    bool contratoDespesa = false;
    bool validaOrdemCompraAnimais = true;
    std::function<int()> ordensCompraAnimais;      // rows of the animal-order query
    // The partner edit's field ("CODIGO_FORNECEDOR" or "CODIGO_CLIENTE") and its label's caption.
    QString campoParceiro = QStringLiteral("CODIGO_FORNECEDOR");
    QString legendaParceiro = QStringLiteral("Fornecedor");
    // The situation of the invoice's own electronic document ("D" when none); empty: read from
    // KORVA_NFE.NOTA_FISCAL.
    std::function<QString(double idNotaFiscal)> retornaSituacaoNfe;

    // Focus a control of the detail window: "CHAVE", "SERIE", "MODELO", "PARCEIRO".
    std::function<void(const QString &controle)> focaControle;
    std::function<void()> mostraAbaItens;
    std::function<void()> habilitaFornecedor;                      // after insert: partner controls
    std::function<void(bool categoria, bool empresa)> travaCampos; // after post: lock category / company
    std::function<void(bool visivel)> chaveValidaVisivel;          // after scroll: the valid-key picture
};

// The invoice that a complement refers to, and the walk back to the first origin.
struct TRetornoNFOrigem
{
    double codigo_empresa = 0;
    double sequencial_nota_entrada = 0;
    double cod_cli_for = 0; // supplier for categories that are not returns, the client for returns
    int devolucao = 0;
    double Nota_Entrada = 0;
    QString Serie;
    double Nota_Complemento = 0;
    QString Serie_Complemento;
};
// Follows NF back through its complements to the first origin (NF itself when nothing is found). A chain
// that leads back to an invoice already visited ends there.
TRetornoNFOrigem BuscaNFOrigem(db::Connection &c, const TRetornoNFOrigem &NF);

// The handlers of the record query. Attach once to the list window's query; they replace BeforeOpen,
// AfterOpen, AfterInsert, BeforePost, AfterPost, BeforeDelete and AfterScroll.
class NotaEntradaRegistro
{
public:
    explicit NotaEntradaRegistro(ContextoNotaEntrada contexto);

    void anexa(dataset::Query &query);
    ContextoNotaEntrada &contexto() { return m_ctx; }

    void BeforeOpen(dataset::DataSet &ds);
    void AfterOpen(dataset::DataSet &ds);
    void AfterInsert(dataset::DataSet &ds);
    void BeforePost(dataset::DataSet &ds);
    void AfterPost(dataset::DataSet &ds);
    void BeforeDelete(dataset::DataSet &ds);
    void AfterScroll(dataset::DataSet &ds);

private:
    db::Connection &conn() const;
    double empresaDaLista() const;
    bool visivel() const;
    bool fechada() const;
    void foca(const QString &controle) const;

    ContextoNotaEntrada m_ctx;
    dataset::Query *m_query = nullptr;
};

} // namespace korva::entry_invoice
