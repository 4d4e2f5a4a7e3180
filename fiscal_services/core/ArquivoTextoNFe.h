#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::fiscal_services {

// --- The NF-e text file for an outside issuer ----------------------------------------------------------------
//
// The file holds the header line "NOTA FISCAL|<documents>|" and then each document's records, letter-coded and
// pipe-delimited; every record ends with "|" and a single carriage return, never a line feed. It is 8-bit text
// in the workstations' code page (Windows-1252).

// The columns of a document, of an item, of a referenced document or of a title, by the field names of the
// records (`cUF`, `xNome`, `CST`, `TAG_N`, ...), each as it is written. A column that is not there is written
// as a single blank, as the queries write their nulls; an empty text is written empty (two bars side by side).
using ColunasNFe = QHash<QString, QString>;

// One document as the document query of its type gives it.
struct DocumentoNFe
{
    qint64 sequencialNota = 0; // SEQUENCIAL_NOTA_ENTRADA or SEQUENCIAL_NOTA_SAIDA, by type
    qint64 idNotaFiscal = 0;   // ID_NOTA_FISCAL of the row
    qint64 codigoEmpresa = 0;
    qint64 numero = 0;         // nNF as the row gives it
    ColunasNFe campos;
    std::vector<ColunasNFe> itens;       // one per row of the item query, in its order
    std::vector<ColunasNFe> referencias; // "A", "DE", "DS": refNFe or cUF, AAMM, CNPJ, mod, serie, nNF; TIPO, observacao
    std::vector<ColunasNFe> titulos;     // "F", "A": NFAT, VORIG, VDESC, VLIQ (first row) and NDUP, DVENC, VDUP
};

// The seven document types: "F", "A", "DE" (outgoing invoices) and "DS", "FE", "ES", "EC" (entry invoices).
bool TipoDocumentoNFeValido(const QString &tpnf);
bool TipoDocumentoNFeSaida(const QString &tpnf);

// The document's records, A to Z, each ended by "|" and a carriage return, with `numero` in record B (the
// document number the generator gives it). `observacao` is the observation text built for the document;
// the references step of types "A", "DE" and "DS" extends it, and record Z closes with it. Nothing else is
// formatted here: the columns are written as they come.
QString TextoDocumentoNFe(const QString &tpnf, const DocumentoNFe &documento, qint64 numero, QString &observacao);

// --- Field rules of the queries ------------------------------------------------------------------------------

// A number with a decimal point and `casas` decimals, no thousands separator ("1234.50").
QString ValorNFe(double valor, int casas = 2);
// The phone rule: the digits, left-padded with blanks to 11 positions (a longer number cut to its first 11),
// the first position dropped and the blanks removed: 10 digits stay whole, 11 lose the first.
QString FoneNFe(const QString &fone);
// Each word with an initial capital and the rest in small letters ("SÃO JOSÉ DO RIO PRETO" -> "São José Do
// Rio Preto").
QString IniciaisMaiusculas(const QString &texto);
// The state registration completed to its state's form: "ISENTO" stays; otherwise its digits, left-padded
// with "0" to the length of the state's registration where the state has a fixed one (a person of type "P",
// a rural producer, keeps the digits as they are).
QString CompletaInscricaoEstadual(const QString &inscricao, const QString &uf, const QString &tipoPessoa);
// The 44-digit access key of the layout in use: state code, "YYMM" of the issue, the issuer's CNPJ, model,
// series (3), number (9), code (9) and the modulus-11 check digit.
QString ChaveAcessoNFe(const QString &codigoUf, const QDate &emissao, const QString &cnpj, const QString &modelo, int serie,
                       qint64 numero, qint64 codigo);
// The two-digit situation code of a three-character tax situation: its text left-padded with "0" to three and
// its last two digits; `padrao` when it is empty.
QString CstNFe(const QString &situacao, const QString &padrao);
// The record tags the query assigns for type "ES": of the ICMS situation (00 -> "02" ... 90 -> "10", any other
// "06"), of the IPI situation ("07" for 00, 49, 50, 99, else "08") and of the PIS and COFINS situations ("02"
// for 01 and 02, "03" for 03, "05" for 99, else "04").
QString TagIcmsNFe(const QString &cst);
QString TagIpiNFe(const QString &cstIpi);
QString TagPisCofinsNFe(const QString &cst);

// --- Documents of type "ES" ----------------------------------------------------------------------------------

// The entry invoices of supplies on key list 1 of KORVA.CLAUSULA_IN, by invoice number, with their items. An
// invoice whose company or counterparty postal code is not registered, or whose postal code has no city, is
// left out.
std::vector<DocumentoNFe> DocumentosEntradaSuprimento(db::Connection &c, qint64 codigoEmpresa);

// --- Documents of types "DS" and "EC" --------------------------------------------------------------------

// The entry invoices of customers' returns on key list 1, read as those of type "ES" with: the customer as
// counterparty, model "55", the additional observations alone in `infCpl`, `qVol` the quantity returned, and
// one reference (B13 with the stored key, else B14) per outgoing invoice given back, in number order.
std::vector<DocumentoNFe> DocumentosDevolucaoSaida(db::Connection &c, qint64 codigoEmpresa);
// The substitute taxpayer's registration the company holds in the state of the return's customer, written
// onto the return's fiscal document (null when it holds none there).
void GravaInscricaoSubstitutoNFe(db::Connection &c, qint64 idNotaFiscal);

// The entry invoices of cooperative members' milk on key list 1, read as those of type "ES" with: the
// member's rural property (KORVA_COOP) and its entity as counterparty, the property's CNPJ when it has one;
// one item per milk collection, by collection day: `cProd` the collection's id, unit "LT", ICMS CST "40", no
// IPI records.
std::vector<DocumentoNFe> DocumentosCooperados(db::Connection &c, qint64 codigoEmpresa);

// --- Documents of type "DE" ----------------------------------------------------------------------------------

// The outgoing invoices of purchase returns on key list 1 (those with a return record), by invoice number,
// read as the entry invoices of supplies with: the supplier (at its rural property when the invoice has one)
// as recipient, `tpNF` "1", model "55", `dSaiEnt` the leaving day, the tax totals summed from the items,
// volumes, species and weights of the return record, `infCpl` the body observations and ". " and the
// additional observations and "."; one reference per returned entry invoice (B13 with its stored key, else
// B14 with the supplier's state and the company's CNPJ), in number order.
std::vector<DocumentoNFe> DocumentosDevolucaoEntrada(db::Connection &c, qint64 codigoEmpresa);

// --- Documents of types "F", "A" and "FE" ----------------------------------------------------------------

// The outgoing invoices of the order billing on key list 1, read as the purchase returns with: the customer
// as recipient (a foreign one, of kind "E", with the town "Exterior", the code 9999999, the state "EX" and
// its country), `indPag` the kind of the order's payment condition, the order's delivery place (record G),
// the shipping list's seal (X33), the titles (Y02, Y07: the receivables of the invoice or its order at
// their index, the discount of their percentages), `infCpl` the destination country, shipping list,
// order and loading sequence, driver, freight, the freight's ICMS, seal, body observations, SUFRAMA, fiscal
// seal and additional observations.
std::vector<DocumentoNFe> DocumentosFaturamento(db::Connection &c, qint64 codigoEmpresa);
// The stand-alone outgoing invoices: as the billing's without shipping list, order, delivery place or seal;
// `indPag` of the invoice's own condition, `finNFe` 2 for a complement's category, the reference of the
// invoice it complements ("C") or of the cattle purchase it returns ("D"), `infCpl` the freight, body and
// additional observations.
std::vector<DocumentoNFe> DocumentosAvulsa(db::Connection &c, qint64 codigoEmpresa);
// The entry invoices of the cattle settlements, read as those of supplies with: the rancher (his CNPJ when
// he has one) as counterparty, model 55, `natOp` the greatest "CFOP nature" of the taxation rows, `indPag`
// 0, 1 or 2 by the payment days (the settlement's forms, else the condition's instalments), the weights of
// the purchase order's weighings, `infCpl` the discount, the withheld taxes, the ICMS collected at origin,
// the advance, the producer invoices and the additional observations.
std::vector<DocumentoNFe> DocumentosFaturamentoEntrada(db::Connection &c, qint64 codigoEmpresa);

// The observation text of each document of a type on key list 1, by sequence number, cut to 4,344
// characters: for "F" the ICMS given up on a sale to a public body; for "F" and "A" a line per ICMS, PIS or
// COFINS row of the invoice's own taxation (unless its category charges ICMS on the freight or is a
// "serosa" one); for "F", "A" and "DE" the observations of the products' ICMS groups for the region of the
// counterparty's state; for "DS" those of the outgoing invoices given back; for "FE" those of the return
// nature's ICMS group, the producer invoices' total and the settlement's instalments. Each observation
// without line breaks and followed by a blank. Types "ES" and "EC" have none.
std::map<qint64, QString> ObservacoesDocumentosNFe(db::Connection &c, const QString &tpnf);

// The document query of a type: the documents on key list 1 with their items, references and titles, in the
// order they go into the file; every type has its reader above. Gives back the reader it replaces.
using LeitorDocumentosNFe = std::function<std::vector<DocumentoNFe>(db::Connection &c, qint64 codigoEmpresa)>;
LeitorDocumentosNFe SetLeitorDocumentosNFe(const QString &tpnf, LeitorDocumentosNFe leitor);

// --- The generator -------------------------------------------------------------------------------------------

// The company's parameters the generator reads (KORVA_VEN.PARAMETROS).
struct ParametrosNFeTexto
{
    QString pastaDestino;
    int ambiente = 2; // 1 production, 2 homologation
    QString ipNfe;
    QString portaNfe;
    int tipoEmissor = 0;
    int imprimeDanfeConferencia = 0;
};
ParametrosNFeTexto LeParametrosNFeTexto(db::Connection &c, qint64 codigoEmpresa);

// A requested document as its header lookup finds it.
struct NotaSolicitada
{
    QString sequencial;   // as plain digits
    QString nota;         // nine digits
    QString serie;        // three characters
    QString destinatario; // code, " - " and name, 40 characters at most
};
std::optional<NotaSolicitada> BuscaNotaSolicitada(db::Connection &c, const QString &tpnf, qint64 sequencial);

// The four strings of a document left out: the sequence, "Nota: " + number, "Série: " + series and
// "Destinatário: " + recipient.
using NotaNaoGerada = std::array<QString, 4>;

// The file's name: "NFe_" + lowest + "-" + highest + "_" + user + "_" + DDMMYYYYHHMMSS + suffix + ".txt"; the
// characters \ / : * ? " < > | are taken out of the user and the suffix.
QString NomeArquivoNFe(qint64 menor, qint64 maior, const QString &usuario, const QDateTime &momento, const QString &sufixo);
// Writes the file into the folder under a temporary name first and then gives it its name; when a file of
// that name is there already (a second run in the same second), the name takes a counter before ".txt"
// ("_2", "_3", ...), so that no file is replaced. Returns the name given. A folder that does not exist or
// cannot be written raises with its own message; a failed write raises " - Erro ao salvar o arquivo: ...".
QString GravaArquivoNFe(const QString &pasta, const QString &nome, const QByteArray &conteudo);

// What the window shows while the generator works.
enum class FaseGeracaoNFe { Buscando, Montando, Gravando, Fim };
struct AcompanhamentoNFe
{
    std::function<void(FaseGeracaoNFe)> fase;
    std::function<void(int maximo)> inicio; // the gauge's maximum
    std::function<void()> documento;         // one document more
    std::function<void()> primeiraLinha;     // the document query found rows (the window shows itself)
};

// What a run did.
struct ResultadoGeracaoNFe
{
    ParametrosNFeTexto parametros;
    int documentos = 0;                 // rows of the document query
    std::vector<qint64> gerados;        // SEQUENCIAL_NOTA of each document, in order
    std::vector<NotaNaoGerada> naoGeradas;
    QString nomeArquivo;                // the file written ("" when none)
};

// The whole run without its windows: key list 1 with the requested numbers, the requested list, the document
// query of the type, key list 2 with each document's ID_NOTA_FISCAL, with TIPO_EMISSOR 2 the texts (kept in
// KORVA_MAT.ARQUIVO_TEXTO_NFE or ARQUIVO_TEXTO_NFE_ENTRADA) and the file, and the requested documents that
// were left out. `nfini` numbers the documents of type "F" in homologation when above -1. A failing step
// raises with its prefix, a carriage return and the underlying message.
ResultadoGeracaoNFe GeraArquivoNFe(db::Connection &c, qint64 codigoEmpresa, const std::vector<qint64> &sequenciais, const QString &tpnf,
                                   double nfini, bool interativo, const QString &usuario, const QDateTime &momento,
                                   const AcompanhamentoNFe &acompanhamento = {});

// The address of the issuer's web page: "http://" + IP_NFE + ":" + PORTA_NFE + "/korva-nfe/".
QString EnderecoEmissorNFe(const ParametrosNFeTexto &p);

// The rows of the conference report: one per item of each document whose ID_NOTA_FISCAL is on key list 2,
// with the document's header columns repeated (an invoice without items gives one row without item); the
// entry invoices ("0 - Entrada", the cooperative member's entity as recipient when there is no supplier or
// customer) and then the outgoing invoices ("1 - Saída", volumes and weights of the return record, the ICMS
// totals of the items, the titles the receivables tied to the invoice).
struct LinhaConferenciaNFe
{
    QHash<QString, QVariant> valores;
};
QStringList ColunasConferenciaNFe();
std::vector<LinhaConferenciaNFe> LinhasConferenciaNFe(db::Connection &c);

} // namespace korva::fiscal_services
