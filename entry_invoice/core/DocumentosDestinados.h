#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace korva::db {
class Connection;
}
namespace korva::dataset {
class DataSet;
class Query;
}
namespace korva::fiscal {
class TspdNFe;
class TspdCTe;
}

namespace korva::entry_invoice {

// The documents addressed to the company (NF-e and CT-e the recipient-document service collected in
// KORVA_FIS.MDE_CONSULTARETORNO): the list of the list window's "Importação XML" tab, the colour of each row,
// the generation of an entry invoice from one of them and the small routines they share. No widgets: the
// window reads its controls, calls these and shows what they log.

// The colours of the result log.
enum class CorResultado { Preto, Azul, Verde, Vermelho };

// What the tab's routines need of the window: the company selected, the result log and the fiscal
// components (tests put components set up for the authority stand-in in place of the company's).
struct ContextoDocumentos
{
    double codigoEmpresa = 0;
    QObject *owner = nullptr;
    std::function<void(const QString &, CorResultado)> exibeResultado;
    std::function<void()> limpaResultado;
    std::function<std::unique_ptr<korva::fiscal::TspdNFe>(int)> criaComponenteNFe;
    std::function<std::unique_ptr<korva::fiscal::TspdCTe>(int)> criaComponenteCTe;

    void log(const QString &texto, CorResultado cor) const;
    std::unique_ptr<korva::fiscal::TspdNFe> componenteNFe(int empresa) const;
    std::unique_ptr<korva::fiscal::TspdCTe> componenteCTe(int empresa) const;
};

// One row of the list, as the routines read it.
struct DocumentoDestinado
{
    int marca = 0;
    qint64 idMdeConsultaRetorno = 0;
    QString chave;
    QString situacao;   // "AUTORIZADA", "CANCELADA", "GTVe", ...
    QString especie;    // "NFE" / "CTE"
    QString xml;        // "Sim" / "Não"
    QString evento;     // code of the latest manifestation
    QString mdeDescricao;
    QString mde;        // "Sim", "Sim/Confirmado", "Não"
    QString cadastrado; // "Não"
    QString cienciaConfirmada; // 'S'/'N'
    QVariant nnf;
    QString nsuCompleto;
    double codigoEmpresa = 0;
};

// --- The list ---------------------------------------------------------------------------------------------

// The statement of the list, with the marker "/*FILTRO*/" where the search puts its condition. Parameters:
// CODIGO_EMPRESA, DATA_INICIAL, DATA_FINAL_SEGUINTE (the start of the day after the last), ELIMINAR_FILTRO_DATA, IGNORAR_IMPORTACAO. The issuer's CNPJ, name
// and the service's value of a CT-e come from its stored XML (read by the calculated fields that
// PreparaImportaXML adds), the same way on every backend.
QString SQLImportaXML();
// Puts the statement into the (closed) query and adds its calculated fields CNPJ, NOMEEMITENTE and VALORTOTAL.
void PreparaImportaXML(korva::dataset::Query &query);
// Binds "Exibir documentos com importação de XML ignorada" (1 ticked, 0 clear).
void IgnoradosImportaXML(korva::dataset::Query &query, bool exibirIgnorados);
// The current row of the list.
DocumentoDestinado DocumentoDaLinha(const korva::dataset::DataSet &lista);

// The issuer's CNPJ, name and the service's total of a stored CT-e (cteProc/CTe/infCte); empty texts when the
// XML has none of them or is not XML.
struct EmitenteCte
{
    QString cnpj;
    QString nome;
    QString valor;
};
EmitenteCte LeEmitenteCte(const QString &xml);

// The row's colour: struck through for a situation other than "AUTORIZADA", else the first rule that holds.
struct CorDocumento
{
    enum Cor { Preto, Vermelho, Fucsia, Verde, Azul } cor = Preto;
    bool riscado = false;
};
CorDocumento CorDocumentoDestinado(const DocumentoDestinado &d);

// Description of the latest manifestation event ("1"/"CO" "Confirmação da Operação", ...); empty otherwise.
QString DescricaoEventoManifesto(const QString &evento);

// --- Marks ------------------------------------------------------------------------------------------------

int ContaSelecionados(const std::vector<DocumentoDestinado> &documentos);
int ContaSelecionadosAutorizados(const std::vector<DocumentoDestinado> &documentos);
// Whether another kind than `especie` is marked: then the log gets "Não é permitido selecionar NF-e e CTe
// simultaneamente!" and the caller takes the new mark back.
bool EspecieMisturada(const std::vector<DocumentoDestinado> &documentos, const QString &especie);

// --- Small routines ---------------------------------------------------------------------------------------

QString ApenasDigitos(const QString &texto);
// "AUTORIZADA" for "A", "CANCELADA" for "C", "DENEGADA" for any other letter.
QString DescricaoSituacaoSefaz(const QString &letra);
// The state of a tax-authority code, and the code of a state; empty when unknown.
QString RetornaUFPorCodigoSefaz(korva::db::Connection &conexao, int codigo);
QString RetornaCodigoSefazPorUF(korva::db::Connection &conexao, const QString &uf);
bool CnpjValido(const QString &cnpj);
bool CpfValido(const QString &cpf);
// The issuer's number in an access key: the CNPJ of positions 7 to 20 when its check digits hold, else the
// CPF of positions 10 to 20 when those hold (a person's key is zero-filled in 7 to 9), else the CNPJ.
QString EmitenteDaChave(const QString &chave);

// What a tax-authority consultation says of a document: authorised (100, 150), cancelled (101, 135, 151, 155,
// 653), denied (110, 205, 301, 302, 303) or a consultation that did not answer the situation (any other code).
enum class SituacaoConsulta { Autorizada, Cancelada, Denegada, Falha };
SituacaoConsulta SituacaoPorStatusConsulta(const QString &cStat);

// The layout of a document: for an NF-e by plain text search (versao="2.00", "3.10", "4.00", the later
// found wins; `versao` unchanged when none); for a CT-e the attribute versao of its infCte. A CT-e that is a
// cash-transport guide (root GTVeProc) is refused with ErroGTVe.
class ErroGTVe : public std::exception
{
public:
    const char *what() const noexcept override { return "GTVe"; }
};
QString RetornaVersaoXml(const QString &xml, const QString &especie, const QString &versao = QString());

// Marks (1) or unmarks (0) a document as "Importação de XML ignorada".
void IgnorarImportacao(korva::db::Connection &conexao, qint64 idMdeConsultaRetorno, int valor);

// --- Generating the entry invoice --------------------------------------------------------------------------

// "&Gerar Nota Entrada": the one marked authorised document is consulted at the authority, its complete XML
// fetched when missing, refused when cancelled, not authorised or manifested against, and handed to the import
// window. Returns whether the list's log is to be cleared by the search that follows (false after a stopped
// document). A connection with a transaction open is refused: the generation never commits work it did not
// start. Refusals before a document is chosen raise the silent abort after logging.
bool GeraNotaEntrada(korva::db::Connection &conexao, const ContextoDocumentos &ctx, const std::vector<DocumentoDestinado> &documentos);

// The import of one document (company, key, kind, number): its stored XML (none: the silent abort), the
// version checks, for an NF-e the duplicate key and the supplier checks, then the import window shown
// modally. Every refusal is logged in red and ends with the silent abort.
void ImportaDocumentoDestinado(korva::db::Connection &conexao, const ContextoDocumentos &ctx, const DocumentoDestinado &documento);

} // namespace korva::entry_invoice
