#pragma once

#include "platform/core/Errors.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/xml/XmlDocument.h"
#include "xml_binding/cte_v200/procCTe_v200.h"
#include "xml_binding/nfe_v400/procNFe_v400.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korva::xml {
class XmlError;
class EXMLParseError;
} // namespace korva::xml

namespace korva::xml_import {

// The received document is not one the import reads: not XML, not a processed NF-e 4.00 or CT-e 3.00/4.00,
// or a root in the other kind's namespace. Nothing has been read or written when it is raised.
class ErroDocumentoXml : public korva::core::Error
{
public:
    using korva::core::Error::Error;
};

// The clerk's text of a received document the XML reader could not read: "O arquivo XML do documento não pode
// ser lido: " + what is wrong, in Portuguese, and where (the element being read, its line and column); the
// reader's own (English) words never reach it. `bytes` is the text that was read.
QString mensagemXmlIlegivel(const xml::EXMLParseError &erro, QByteArrayView bytes);
// The clerk's text of an error of the XML layer met while a document is read or saved (an element that is not
// there, one that holds elements where a text was expected), in Portuguese.
QString mensagemErroXml(const xml::XmlError &erro);
// Why a processed document (nfeProc for an NF-e, cteProc for a CT-e) is refused: it holds exactly one NFe (or
// CTe), and this is empty; otherwise it says how many it holds. Another root is left to the reading.
QString motivoEnvelope(const xml::Node &raiz, bool nfe);

// The document's identification (`Id` of infNFe or infCte) must be the prefix ("NFe", "CTe") and a valid
// access key (44 digits, the last the check digit of the others); when a key was asked for (`pedida` not
// blank), it must be that one. Raises ErroDocumentoXml otherwise.
void verificaChaveDocumento(const QString &id, const QString &prefixo, const QString &pedida);

// Numbers and dates as the documents write them. A number is read with '.' as decimal separator whatever
// the process locale; an empty text is no number (nullopt); anything else that is not a decimal number
// raises "'<text>' não é um número válido". A date "yyyy-mm-dd..." is cut by position (day 9-10, month
// 6-7, year 1-4); what does not make a date raises "'<dd/mm/yyyy>' não é uma data válida".
std::optional<double> numeroXml(const QString &texto);
QString textoDataXml(const QString &texto); // "dd/mm/yyyy" ("//" for an empty text)
QDate dataXml(const QString &texto);

// Whether a grid tick ("Agrupar Qtde*") is set: its text begins with T, t, Y or y. The grid's check box writes
// "True" and "False"; a box never touched leaves the field empty.
bool AgrupamentoMarcado(const QVariant &valor);

// One instalment of a carrier's freight rule, in instalment order.
struct RegraParcelaFrete
{
    int numero = 0;
    double percentual = 0;
    int diasVencimento = 0;
};
// A freight title the rule gives.
struct ParcelaFrete
{
    int numero = 0;
    double valor = 0;
    QDate vencimento;
    bool aprovado = false;
};
// The freight titles of a carrier's rule on `base` (the document total less the advances). Each instalment
// but the last is percent × base / 100 rounded half away from zero to cents; the last takes what the others
// leave, so that the titles come to the base whatever the percentages add up to. The first is approved when
// the rule has more than one instalment. An amount not above 0 gives no title.
std::vector<ParcelaFrete> parcelasTransportadora(double base, const std::vector<RegraParcelaFrete> &regras, const QDate &emissao);

// The questions and dialogs the loading asks for; the window puts its own in place (the advance-title
// picker), tests script them.
struct DialogosCarga
{
    // Shown with two or more advance titles after the user agrees: adds the chosen rows to RxMTitulos.
    std::function<void(class ImportacaoXml &)> seletorAdiantamentos;
};

// The import window's model: what the driver hands over, the bound document, the values read from it and
// the in-memory tables the grids show and the save reads. Field and table names are the window's own.
// Nothing here has widgets; the window shows it and the save (the other half of the window) works on it.
class ImportacaoXml
{
public:
    ImportacaoXml();
    ~ImportacaoXml();
    ImportacaoXml(const ImportacaoXml &) = delete;
    ImportacaoXml &operator=(const ImportacaoXml &) = delete;

    // --- What the driver sets ---
    double CodigoEmpresa = 0;
    QString UfEmpresa;
    QString nChaveAcesso;
    QString nEspecie;           // "NFE" or "CTE"
    double codigo_fornecedor = 0;
    double MultiCte_CONTA = 0;
    double MultiCte_OBJETO_CUSTO = 0;
    QString MultiCte_DESCR_CONTA_CONTABIL_MC;
    QString MultiCte_DESCR_OBJETO_CUSTO_MC;

    // The document text as received; ExecutaWS parses it and it is what the import stores, unchanged.
    void SetXML(const QByteArray &texto);
    const QByteArray &XML() const { return m_xmlOriginal; }
    // The received document as text, decoded by the encoding its bytes carry (a byte-order mark or the XML
    // declaration's; UTF-8 without either). Raises ErroDocumentoXml for an encoding it cannot decode.
    QString textoXml() const;

    // Parses and binds the document: "NFE" (letter case counts) an NF-e 4.00, anything else a CT-e 3.00 or
    // 4.00. Sets CNPJEmitente. Raises ErroDocumentoXml for anything else.
    void ExecutaWS(const QString &sEspecie);
    bool ehNFe() const { return vTipoDocumentoXML == QLatin1String("NFe"); }
    const korva::xml::Document &documento() const { return m_doc; }
    procNFe_v400::IXMLTNfeProc DocXML() const;
    procCTe_v200::IXMLCteProc DocXMLCTe() const;

    // Loads the document's header, partner, company state, advance titles, instalments and, for a CT-e,
    // its referenced documents. Reads the document only; writes nothing but key 1 of KORVA.CLAUSULA_IN.
    void CarregaDadosNotaFiscal(const DialogosCarga &dialogos = {});

    // --- Values read from the document (texts as the document writes them) ---
    QString vTipoDocumentoXML; // "NFe" or "CTe"
    QString CNPJEmitente;
    QString ChaveAcessoNFe, DataEmissao, NumeroNota, Serie, Especie, DespesasAcessorias, ValorTotal, Descontos,
        TotalProdutos, valorServico, ValorIPINota, ValorFrete, SubstituicaoICMS, PesoBruto, PesoLiquido, EspVol,
        PlacaTransporte, UFTransportadora, cMunicipioOrigem, cMunicipioDestino;
    // CT-e: the service taker as the layout gives it (toma3/toma03 role code, or the toma4 party).
    QString TomadorServico, CNPJTomador;
    // CT-e: the ICMS situation group the document carries ("ICMS20", "ICMSSN", ...) and its values.
    QString GrupoICMSCTe, CstICMS, BaseICMS, AliquotaICMS, ValorICMS, AliquotaICMSReducao, BaseICMSST,
        AliquotaICMSST, ValorICMSST;
    double nValotTotalNF = 0;

    // --- Partner and company ---
    double codFornec = 0, codFornecNf = 0, IdEntidade = 0;
    QString UF, NomeParceiro, UfDestinatario;
    int NaturezaEstabelecimento = 0;
    int EnquadramentoFornecedor = 0, EnquadramentoCliente = 0;
    QString EnquadramentoFornecedorDescricao, EnquadramentoClienteDescricao;

    // --- Category and flags (the category half of the window sets them) ---
    QVariant SeqCategoriaEntrada;
    int solicita_boletim_ocorrencia = 0, contrato_despesa = 0, ordem_compra_animais = 0;
    int vRealizaApontamentoRetornoNotaRemessa = 0, vCategoriaServico = 0, vIdModalidadeTransporte = 0,
        vPermiteTrasporteInterestadual = 0, V_Categoria_CreditaICMS = 0, V_Categoria_CreditaIPI = 0;
    bool permiteAlterarAliqPISCOFINS = false;
    double old_Categoria = 0;
    double calcula_qtd = 0;          // the category's INFORMAR_QTDE_AUX_MOV_ESTOQUE, set by the grid build
    int IdClassificacaoFiscal = 0;   // the fiscal classification of the row being built (0 unmapped)
    bool montandoGrade = false;      // the grid is being built: its field checks and change events wait
    // A CT-e's grid: one row per price component (vPrest/Comp, "FRETE" when it has none), as the older
    // layouts' window maps it; the current window's is the one "FRETE" row of the whole amount.
    bool linhaPorComponenteCte = false;
    // An NF-e item's PIS and COFINS as the document writes them: no default rates of the mapped situation and no
    // IPI added to the PIS base (the oldest window's grid).
    bool pisCofinsDoDocumento = false;
    // The IPI situation a CT-e row without a parameter row takes as its supplier code while the automatic rules
    // are off, and maps by (the older layouts' window: "053"); empty: none, mapped as "000" (the current window).
    QString situacaoIpiCteSemParametro;
    // How the cost rows' checks refuse an account or a cost object that does not exist (`texto` the check's own
    // message); empty: the current window's ("Conta Contábil não existe!" boxed, "Objeto de Custo não existe!"
    // raised).
    std::function<void(const QString &texto)> recusaCusto;
    QVector<QVariant> *linhaMontagem = nullptr; // while the grid is built: the values of the row being built
    bool painelOrdemCompra = false; // gbOrdemCompra shown
    bool vImpostoEntradaAutomatico = false;
    bool Confere = false;
    bool ExisteRegraCTE = false, ExisteRegraNFE = false;
    bool titulosEditaveis = true; // sbInserirTitulo / sbExcluirTitulo enabled

    // --- In-memory tables ---
    korva::dataset::MemoryDataSet RxMemoryData;           // the mapping grid (filled by the category)
    korva::dataset::MemoryDataSet RxMTitulos;             // payable titles
    korva::dataset::MemoryDataSet RxMemoryDocRelacionados; // CT-e referenced documents
    korva::dataset::MemoryDataSet RxMDistribuicaoCusto;
    korva::dataset::MemoryDataSet RxMemoryOrdemCompra;
    QStringList Memo_OrdemCompra; // the chosen orders, "year/number" (atualizaMemoOrdemCompra)
    int ordemCompraDireta = 0;    // the listed orders are direct orders (verificaOrdemCompraDireta)
    korva::dataset::MemoryDataSet RxMemoryBO;
    korva::dataset::MemoryDataSet RxMemoryOcAnimais;
    // A field of the mapping grid by its name (a literal), the lookup kept: the grid build sets tens of
    // fields per item.
    korva::dataset::Field &campoGrade(const char *nome);

    // For a CT-e, on every confirmed category: RxMTitulos rebuilt from scratch (advance rows dropped) by the
    // carrier's instalment rule or the document's billing group, as the loading builds them; nothing for an
    // NF-e.
    void geraTitulosAutomaticos();

    // Sum of Valor over the advance rows of RxMTitulos.
    double retornaTotalAdiantamento() const;
    // The titles grid's add and delete (a CT-e's only, while the carrier's rule does not lock the titles;
    // otherwise nothing happens and false): a title of
    // value 0, number "0", due on the issue date, of the document's supplier and partner name; the current
    // title deleted when there is one.
    bool insereTitulo();
    bool excluiTitulo();
    // Sets the current title row's supplier; the field's change event (whoever sets it, the grid included)
    // raises "Fornecedor não existe!" for a code KORVA_MAT.FORNECEDOR does not hold, the code staying, and
    // fills RazaoSocial for a known one.
    void defineFornecedorTitulo(double fornecedor);

    // The open advance titles of the issuer's supplier group for the company (the advance-title picker lists
    // them). Rows carry the columns of the list; titles under key 1 of KORVA.CLAUSULA_IN are left out.
    struct TituloAdiantamento
    {
        double codigoEmpresa = 0, sequencial = 0, valor = 0, valorAberto = 0, codigoFornecedor = 0, ressarcimentoAberto = 0;
        QString numeroTitulo, razaoSocialFornecedor, oc, descricaoOrigem;
        QDate emissao, vencimento;
        std::optional<QDate> baixa;
        int situacaoAprovacao = 0;
    };
    std::vector<TituloAdiantamento> titulosAdiantamento() const;
    // Adds an advance as a title row (value capped at `valorTotal`) and lists it under key 1 of
    // KORVA.CLAUSULA_IN. An advance not settled raises "O adiantamento não está liquidado! ...".
    void adicionaAdiantamento(const TituloAdiantamento &t, double valorTotal);
    // The advance-title picker's "Adiciona no Vencimento" for the selected titles, in list order, with the
    // invoice total `rVALOR_TOTAL`: refuses an empty selection, and a selection of several when the total
    // is 0 or their open values exceed it; then adds each title not yet among the rows. An unsettled title
    // is shown and stops the adding (those added before it stay). Returns how many were added.
    int adicionaNoVencimento(const std::vector<TituloAdiantamento> &selecionados, double rVALOR_TOTAL);
    // The refusals of adicionaNoVencimento alone: their message and false, else true (nothing shown).
    bool selecaoAdiantamentosAceita(const std::vector<TituloAdiantamento> &selecionados, double rVALOR_TOTAL) const;

protected:
    // What the import of the older layouts (ImportacaoLegada) shares with this one.
    void carregaCabecalhoCTe();
    bool carregaParceiro();
    // A new title of the document's supplier; `valor` empty leaves the amount empty, `razaoSocial` empty
    // names the title after the partner.
    void novoTitulo(std::optional<double> valor, const QString &numero, const QDate &vencimento, bool aprovado,
                    const std::optional<QString> &razaoSocial = std::nullopt);
    void vincula(const korva::xml::Document &doc);
    // The header, totals and transport of an NF-e's infNFe, through the view of its layout (3.10 and 4.00
    // name these elements alike).
    template <class InfNFe>
    void leCabecalhoNFe(const InfNFe &inf);
    int m_contadorTitulo = 1;
    // The start of a confirmed category's proposal for a CT-e: RxMTitulos emptied, counted from 0, and the
    // carrier's instalment rule applied when the category and the carrier have one (the last instalment
    // takes what the others leave, the first of several approved, each named after the carrier), which
    // locks the titles; true then. Otherwise false with the titles editable, and the carrier's name (empty
    // for a supplier that is no carrier) in `razaoSocial` for the titles the caller takes from the document.
    bool propoeTitulosRegraTransportadora(QString &razaoSocial);

private:
    void criaTabelas();
    void reinicia();
    void carregaCabecalhoNFe();
    void leIcmsCTe();
    void carregaAdiantamentos(const DialogosCarga &dialogos);
    void carregaParcelasNFe(double adiantamentos);
    void carregaParcelasCTe(double adiantamentos);
    // The CT-e's billing group less the advances: one title per dup (its number, due date and value), else
    // one of fat (its original value; without it the first service component's when asked, else empty).
    void carregaCobrancaCTe(double adiantamentos, const std::optional<QString> &razaoSocial, bool componenteSemOriginal);
    void carregaDocumentosReferenciados();
    // The carrier's instalment rule for the document's supplier and the chosen category.
    struct RegraTransportadora
    {
        bool automatico = false; // GERA_TITULO_FRETE_AUTO of the first row
        QString razaoSocial;     // the carrier's name (empty without a carrier)
        std::vector<RegraParcelaFrete> parcelas;
    };
    RegraTransportadora regraTransportadora() const;
    void fornecedorTituloAlterado(const korva::dataset::Field &fornecedor);

    QHash<const char *, korva::dataset::Field *> m_camposGrade;
    // The grid's fields by the address of their names, in front of m_camposGrade (a row asks for its fields
    // by name some eighty times).
    struct CampoRapido
    {
        const char *nome = nullptr;
        korva::dataset::Field *campo = nullptr;
    };
    std::array<CampoRapido, 256> m_camposRapidos{};
    QByteArray m_xmlOriginal;
    korva::xml::Document m_doc;
    bool m_vinculado = false;
};

} // namespace korva::xml_import
