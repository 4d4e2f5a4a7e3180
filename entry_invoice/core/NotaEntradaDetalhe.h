#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace korva::dataset {
class DataSet;
}
namespace korva::db {
class Connection;
}

namespace korva::entry_invoice {

// The rules of the entry-invoice detail window without its widgets: which controls the invoice's
// situation leaves editable, which tabs and groups its category shows, what the category writes into the
// record, and what a tab does when it becomes active. The window reads them and sets its controls.

// --- Category ---------------------------------------------------------------------------------------------

// A row of KORVA_MAT.CATEGORIA_NOTA_ENTRADA as the window's rules read it, with its default model.
struct CategoriaEntrada
{
    double sequencial = 0;
    QString descricao;
    bool utilizavel = false; // active and, when it uses user permissions, permitted to the database user
    int notaComplemento = 0, frete = 0, estoque = 0, livroFiscal = 0, contaDebito = 0, incluirEscPisCofins = 0;
    int solicitaNumeroRecepcao = 0, efdRegistroC100 = 0, devolucao = 0, imprimeNotaDevolucao = 0;
    int informarEquipamentoItem = 0, utilizaInvoice = 0, solicitarBoletimOcorrencia = 0, registro88Grf = 0;
    int validaComissao = 0, validaComissaoCompra = 0, validaFechamentoFreteCompra = 0, importacao = 0;
    int portariaCat108 = 0, exigeOrdemCompraAnimais = 0, relacionarDocumentos = 0, creditoIcmsAtivoPermanente = 0;
    int possuiRecepcaoFisica = 0, possuiRecepcaoMaterial = 0, utilizaQuantidadeCaixa = 0, exigeOrdemAbastecimento = 0;
    int creditoCiap = 0, contratoDespesa = 0, exigeOsMntAplicacaoDireta = 0, informarQtdeAuxMovEstoque = 0;
    int obrigatorioTituloPagar = 0, realizarApontamentoRetRem = 0, nfeProdutorRural = 0, nfeEstorno = 0;
    int notaTransferenciaIcms = 0;
    QVariant obrigatorioOrdemCompra; // NULL kept as NULL
    QVariant idModelo;               // the default model (ID_MODELO_DOCUMENTO_EFD), NULL without one
    QString codigoModelo, descricaoModelo;
    QString seriePadraoModelo; // the model's default series, formatted by its FORMATO_SERIE
};

// The category `sequencial`, or nothing when there is none.
std::optional<CategoriaEntrada> leCategoria(db::Connection &c, double sequencial);

// A series as the database's number mask FORMATO_SERIE writes it (LTRIM(TO_CHAR(TO_NUMBER(serie),
// formato))): "0" places keep their zeros, "9" places drop leading zeros, an "FM" prefix changes nothing
// (the blanks are trimmed), a negative number keeps its sign and a number too long for the mask is
// written as "#" (one more than the mask's places). A series that is not a whole number, or an empty
// mask or one of other elements, is returned as it is.
QString formataSerie(const QString &serie, const QString &formato);

// --- Screen state -------------------------------------------------------------------------------------------

// What the screen state depends on.
struct SituacaoTela
{
    QString situacao;     // SITUACAO of the record now
    QString situacaoNota; // SITUACAO_NOTA: the situation when the list read the invoice
    bool nova = false;    // shown for a new invoice
    QString origem;       // ORIGEM
    bool importada = false;
    bool creditoIcmsAtivoPermanente = false;
    bool temItensOuTitulos = false; // the invoice has an item or a payable title
    bool numeracaoPropria = false;  // the category numbers the invoice itself (number, species, series locked)
};

// The enabled state of the window's controls, as the user finds them.
struct EstadoTela
{
    bool editavel = false;       // the editing panels (header, items, taxes, distribution, totals)
    bool telaHabilitada = false; // every tab and group but the conference tabs and "Itens"
    QString legendaFechar;       // "&Fechar Nota" or "&Reabrir Nota"
    QString legendaFecharMenu;
    bool fechar = false;     // the close / reopen button
    bool protocolo = false;  // the payment protocol
    bool baixar = false;     // discharge of divergences
    bool grava = false;      // the save button
    bool categoria = false;  // category and currency (a new invoice only)
    bool parceiro = false;   // partner code and tax number
    bool numero = false;     // invoice number, document, complement number
    bool especieSerie = false;
    bool datas = false;      // entry and issue dates
    bool botoesTitulo = false;
    bool botoesItem = false; // add and delete item
    bool ordemCompra = false;
    bool contratoDespesa = false;
};
EstadoTela estadoTela(const SituacaoTela &s);

// Whether a situation leaves the invoice editable: A, D, V and L.
bool situacaoEditavel(const QString &situacao);

// --- Tabs ---------------------------------------------------------------------------------------------------

enum class AbaNota { Itens, Impostos, Frete, Financeiro, Equipamento, Invoices, DocumentosRelacionados, Anexos, Conferencia };

// Whether activating the tab saves the record first: "Itens" (when it has no items and the items are
// generated) and "Financeiro", unless the invoice is closed; no other tab ever saves.
bool abaGravaAoAtivar(AbaNota aba, const QString &situacao, bool itensVazios, bool gerarItemEntrada);

// --- Category rules -----------------------------------------------------------------------------------------

// What the category rules read besides the record.
struct ContextoCategoria
{
    bool utilizaNfe = false;                // the list window's utiliza_nfe
    QString calculoFaturamento;             // the list window's vCalculoFaturamento
    bool utilizaObjetoCustoEntrada = false; // configuration UTILIZA_OBJETO_CUSTO_ENTRADA
    bool novaDevFinanceira = false;         // verificaNovaDevFinanceira for the entry date
};

// What the category rules decided: the window's flags, and which tabs, groups and fields exist.
struct ResultadoCategoria
{
    std::optional<CategoriaEntrada> categoria;
    bool aplicada = false; // the record was in edit or insert and the category exists

    // flags other rules read
    bool vNFE_Produtor_Rural = false, utilizaQuantidadeCaixa = false, vNF_Frete = false;
    int utiliza_registroc100 = 0, vObrigatorioTituloPagar = 0, vRealizaApontamentoRetornoNotaRemessa = 0;
    bool valida_comissao = false, valida_comissao_compra = false, valida_fechamento_frete_compra = false;
    double solicitarBoletimOcorrencia = 0;
    int solicita_boletim_ocorrencia = 0, exige_ordem_abastecimento = 0, contrato_despesa = 0;
    int obriga_ordem_compra = 1;
    int vInformarQtdeAuxMovEstoque = 0;
    bool v_credito_icms_ativo_permanente = false;
    bool v_nf_importacao_cat108 = false;
    bool v_atualiza_boletim = false, NFE_transferenciaICMS = false, NFeEstorno = false;
    int utiliza_workflow = 0;

    bool parceiroCliente = false; // the partner controls show the client

    // tabs
    bool abaImpostos = false, grupoIcmsIpi = false, grupoOutrosImpostos = false;
    bool abaEquipamento = false, abaInvoices = false, abaDocumentosRelacionados = false;
    bool abaContabil = false, abaTransporte = false;
    // groups and panels
    bool valoresHabilitados = true; // products, discounts, expenses, services, total
    bool botoesTitulo = true;
    bool grupoFisco = false, painelRecepcao = false, ufDestino = false;
    bool grupoBoletim = false, grupoRegraFinanceira = false, grupoOrdemCompra = true, grupoOrdemAbastecimento = false;
    bool grupoContratoDespesa = false, grupoOrdemCompraAnimais = false, painelSolicitante = false;
    bool origemComplemento = false; // origin invoice and series
    bool numeracaoPropria = false;  // species, series, number, document and complement locked
    bool divergenciaRecepcao = false;
};

// The category rules run when the category field is left, chosen in its look-up, and when the window is
// shown, on `nota` (the invoice record). They write the record only while it is in edit or insert.
// The own number of a return invoice the plant numbers itself is taken under the numbering lock
// (proximoNumeroNotaPropria), never as a bare "greatest + 1".
ResultadoCategoria regrasCategoria(dataset::DataSet &nota, db::Connection &c, const ContextoCategoria &ctx);

// The next number of the invoices the company numbers itself in `especie` and `serie`: one more than the
// greatest of its output invoices, its own entry invoices (ORIGEM 'D') and the last number handed out.
// The counter's row stays locked until the caller's transaction ends, so two sessions never get the same
// number; a number handed out and not saved is not given again.
qint64 proximoNumeroNotaPropria(db::Connection &c, double empresa, const QString &especie, const QString &serie);

// --- Panels of the header ------------------------------------------------------------------------------------

// The commission, freight-letter, access-key and energy panels as the showing leaves them.
struct PaineisNota
{
    bool contaCorrente = false;        // the agent's current account (sales commission)
    bool fechamentoComissao = false;   // the entity's purchase-commission or freight closing
    QString legendaFechamentoComissao; // "Fechamento Comissão Compra", "Fechamento Frete Compra" or empty
    bool cartaFrete = false;           // the freight letter the invoice came with
    // The access-key, energy, reception, current-account and rural-property panels: they follow the
    // editing, and an imported invoice (once saved) keeps them as the document brought them.
    bool paineisEditaveis = false;
};

// `categoria` as the category rules read it (its flags count also on an invoice not being edited),
// `estado` the screen state, `s` what it came from, `temCartaFrete` whether SEQUENCIAL_CARTA_FRETE is set.
PaineisNota paineisNota(const ResultadoCategoria &categoria, const EstadoTela &estado, const SituacaoTela &s, bool temCartaFrete);

// --- Dates --------------------------------------------------------------------------------------------------

// verificaNovaDevFinanceira: the configuration INICIO_NOVA_DEV_FINANCEIRA is set and `entrada` is on or
// after it.
bool verificaNovaDevFinanceira(const QDate &entrada);

// The refusal shown when a date of an invoice with occurrence bulletins is entered, or empty when the
// date may change: only when the category asks for bulletins, the invoice has some and IMPRIME_NOTA is 1.
// `campo` is "Data de Entrada" or "Data de Emissão".
QString mensagemDataBloqueada(const QString &campo, double solicitarBoletimOcorrencia, bool possuiBoletins, const QVariant &imprimeNota);

// --- Closing ------------------------------------------------------------------------------------------------

// The questions of a closing, in order, before the record protocol's own.
inline const char *const kPerguntaInvoices =
    "A soma das despesas por Invoices deverá ser igual ao Valor total da Nota! Deseja continuar?";
inline const char *const kPerguntaDivergencias = "Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?";

// The text of the audit row of a changed invoice number.
QString textoAuditoriaNumero(double antigo, double novo, const QString &usuario, const QDate &data);

} // namespace korva::entry_invoice
