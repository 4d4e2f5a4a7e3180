#pragma once

#include "xml_import/core/GravacaoImportacao.h"
#include "xml_import/core/ImportacaoXml.h"
#include "xml_import/core/PesquisasImportacao.h"
#include "xml_binding/nfe_v310/procNFe_v310.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace korva::xml_import {

// The model of the import window of the older layouts: an NF-e of layout 3.10, or a CT-e read through the
// CT-e 2.00 view whatever layout it declares. It keeps the tables, fields and routines of the current
// import (ImportacaoXml) and reads the document by its own rules where the two windows differ (the table of
// differences is in the folder's README).
class ImportacaoLegada : public ImportacaoXml
{
public:
    ImportacaoLegada();

    // The save merges the grid's and the cost table's rows per material in these.
    korva::dataset::MemoryDataSet RxMemoryDataAux;
    korva::dataset::MemoryDataSet RxMDistribuicaoCustoAux;

    // Parses the text and binds it: "NFE" through the NF-e 3.10 view (CNPJEmitente: emit/CNPJ, else
    // emit/CPF), anything else through the CT-e 2.00 view (emit/CNPJ). A text that is not XML, carries a
    // document type or an entity, or whose root is not the kind's, raises ErroDocumentoXml.
    void ExecutaWS(const QString &sEspecie);
    procNFe_v310::IXMLTNfeProc DocXML() const;

    // The reading of the window's show: the tables emptied, the header, the partner with its codes and
    // texts, the transport, the titles and, for a CT-e, its transported documents; Confere set at the end.
    // An issuer the register does not hold is refused with "Entidade não cadastrada".
    void carregaDocumentoXML();

    // The titles a confirmed category proposes for a CT-e (nothing for an NF-e), numbered from 0 and named
    // after the carrier (empty for a supplier that is no carrier): the category's carrier rule as the current
    // import proposes it (the last instalment takes the rest, the first of several approved, whatever the
    // carrier's approval criterion), else the reading's billing titles: one per `dup` with its own value,
    // number and due date, else the one of `fat`. (It hides the current import's proposal, which takes `fat`
    // alone.)
    void geraTitulosAutomaticos();

    QString NaturezaEstabelecimentoDescricao;
    QString ValorIPI; // "0" for a CT-e; an NF-e's item readers fill it
    bool DataEmissaoInformada() const { return DataEmissao != QLatin1String("//"); }

protected:
    // What the oldest import (ImportacaoAntiga) reads through the bindings of its own layouts; the rest of the
    // binding and of the reading is this one's.
    // The document's element (NFe or CTe) bound through the kind's view; a root that is not the kind's raises
    // xml::EIntfCastError.
    virtual korva::xml::Node elementoDocumento(bool nfe, const korva::xml::Document &doc) const;
    // The issuer's CNPJ (an NF-e's CPF without one).
    virtual QString cnpjDoEmitente(bool nfe, const korva::xml::Document &doc) const;
    // An NF-e's header, totals and transport.
    virtual void leCabecalhoNFeLeiaute();
    // An NF-e's billing group, whose `dup`s are the titles.
    virtual korva::xml::Node cobrancaNFe() const;
    // A CT-e's transported documents (infCTeNorm/infDoc).
    virtual void carregaDocumentosRelacionados();
    // The transported documents' rows: one per `infNF` under `notas`, then one per `infNFe` under `eletronicas`
    // with what KORVA_NFE.NOTA_FISCAL says of its key.
    void carregaDocumentosRelacionados(const korva::xml::Node &notas, const korva::xml::Node &eletronicas);

private:
    void carregaTitulosNFe();
    void carregaTitulosCTe();
    // The CT-e's billing titles (the reading's, without a carrier rule); `razaoSocial` absent names them
    // after the partner.
    void carregaCobrancaCTe(const std::optional<QString> &razaoSocial);
    void fornecedorTituloAlterado(korva::dataset::Field &fornecedor);
};

// A refusal of the older import's window: shown as a message box with its caption and icon (MB_ flags),
// then the silent abort; while the multi-CT-e batch drives the window (vImportacaoMultiCTe) it is raised as
// an error with the message's text instead, which the batch writes to the document's log before it goes on.
[[noreturn]] void recusaImportacao(const QString &texto, const QString &titulo, int icone);

// What the older window's save does differently from the current one's (the rest is the same save):
// its checks' messages begin with " - " under the caption "Informação" (raised while the batch drives it), a
// row's entry CFOP is checked by its direction and its four digits, a failure inside the transaction is
// "Importação não realizada!" CR CR and what failed, an item's total leaves its IPI out and its ICMS and IPI
// credit is what its situation says, an empty or unknown tax code is refused, and the invoice stays open
// (neither closed nor confirmed) for the clerk, its items' unit costs refreshed in the save when a tax is
// credited.
PoliticaGravacao politicaGravacaoLegada();

// The older window's check of a grid row's entry CFOP at the save: its direction (validaSentidoCFOP), then
// " - O Campo CFOP Para <cfop> não pode ser menor que 4 dígitos." for a shorter code.
void validaCfopGravacaoLegada(const QString &cfopDe, const QString &cfopPara);

// One instalment of the carrier's rule as the reading of the older import applies it.
struct ParcelaTransportadora
{
    int numero = 0;
    double percentual = 0;
    int diasVencimento = 0;
};
// The reading's freight titles: each instalment percent × total / 100 to cents, halves away from zero;
// with criterion "S" the last (`ultima`) takes what the others leave and the first is approved when there
// are several. An amount not above 0 gives no title.
std::vector<ParcelaFrete> parcelasLeituraTransportadora(double total, const std::vector<ParcelaTransportadora> &regras, const QString &criterio,
                                                        int ultima, const QDate &emissao);

// --- The item tax-group readers, as the older window calls them (outputs emptied first) ----------------
void retornaICMS(const xml::Node &icms, QString &AliquotaICMS, QString &AliquotaICMSST, QString &BaseICMS, QString &BaseICMSST,
                 QString &ValorICMS, QString &ValorICMSST, QString &CST);
void retornaICMSCTe(const xml::Node &imp, QString &AliquotaICMS, QString &AliquotaICMSST, QString &BaseICMS, QString &BaseICMSST,
                    QString &ValorICMS, QString &ValorICMSST, QString &CST);
void retornaIPI(const xml::Node &ipi, QString &AliquotaIPI, QString &BaseIPI, QString &ValorIPI, QString &CST);
void retornaPIS(const xml::Node &pis, QString &AliquotaPIS, QString &BasePIS, QString &ValorPIS, QString &CST);
void retornaCOFINS(const xml::Node &cofins, QString &AliquotaCOFINS, QString &BaseCOFINS, QString &ValorCOFINS, QString &CST);

// --- Look-ups and checks of the mapping grid ----------------------------------------------------------------

// The statement of look-up 0 to 9 of the older window (0 materials, 1 entry CFOPs, 2 ICMS, 3 IPI and 4
// PIS/COFINS situations, 5 warehouses holding the row's material, 6 suppliers, 7 units the material converts
// into, 8 expense accounts, 9 cost objects), every value of the row and window bound; nothing for another
// index.
std::optional<Pesquisa> pesquisaCodigoLegada(int indice, ImportacaoLegada &modelo, const QString &categoria);

// The direction of an entry CFOP against the supplier's: a supplier CFOP beginning with 5, 6 or 7 needs one
// beginning with 1, 2 or 3. The refusal's text ("O CFOP informado <para> está inválido ..."), or nothing.
std::optional<QString> sentidoCfopInvalido(const QString &cfopDe, const QString &cfopPara);
// The refusal above as a warning, then the abort (raised during the batch).
void validaSentidoCFOP(const QString &cfopDe, const QString &cfopPara);
// The check of a typed entry CFOP of the current row: one the row's CFOP list does not hold is refused by
// its direction, else with "CFOP Inválido, ou não cadastrado!". An empty code passes.
void validaCfopPara(ImportacaoLegada &modelo, const QString &categoria, const QString &codigo);
// The checks of the typed situations (" - ICMS inválido.", " - IPI inválido.", " - PIS/Cofins inválido.",
// entry situations only for IPI and PIS/COFINS). An empty code passes.
void validaIcmsParaLegada(const QString &codigo);
void validaIpiParaLegada(const QString &codigo);
void validaCofinsParaLegada(const QString &codigo);

// --- Purchase orders ----------------------------------------------------------------------------------------

// The order references of the grid's build merged with the memo's lines: the memo's lines under key 98 of
// KORVA.CLAUSULA_IN, the order numbers of the references of RxMemoryOrdemCompra under key 99, and the memo
// rewritten with the distinct texts of both, in order; then the material data of every row refreshed.
// Nothing while RxMemoryOrdemCompra is empty.
void atualizaOrdensCompraLegada(ImportacaoLegada &modelo);
// The order chosen in the look-up ("year/number", the reference the other queries match) added as a line
// of the memo; the material data of every row refreshed. An empty choice changes nothing.
void adicionaOrdemMemo(ImportacaoLegada &modelo, const QString &referencia);

} // namespace korva::xml_import
