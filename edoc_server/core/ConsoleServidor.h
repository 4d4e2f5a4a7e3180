#pragma once

#include "edoc_manager/core/ClienteManager.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <initializer_list>

namespace korva::db {
class Connection;
}

namespace korva::edoc_server {

// The caller's identifier with which the entry-invoice window opens the console.
inline const QString IdentificadorNotaEntrada = QStringLiteral("Ex_F_Nota_Entrada_Novo");

// The company's sales parameters, parameter :CODIGO_EMPRESA.
QString SQLParametrosVendas();
// Whether the console opens as the read-only view of an imported supplier invoice.
bool visaoDocumentoTerceiro(const QString &identificador, const QVariant &importada);
// The print caption and tab caption of that view by the invoice's kind ("NFE", "CTE").
QString rotuloImpressaoDfe(const QString &especie);
QString tituloAbaDfe(const QString &especie);

// The configuration answers both managers read.
using korva::edoc_manager::valorConfiguracao;
using korva::edoc_manager::consultarNumeracaoAutomatica;
// The server's emission mode of the NF-e ("modo?getconfig", value ModoOperacao); raises what the request
// or the answer raises.
QString carregarModoOperacao(korva::edoc_manager::ClienteManager &cliente);
// The emission modes of the NF-e the console offers, in the mode box's order: name and code.
struct ModoEmissao
{
    QString descricao;
    int codigo;
};
// Normal, FS-DA, the contingency service of the company's state (`svc` of its parameters: "SVC-AN", any
// other value SVC-RS), EPEC.
QList<ModoEmissao> modosNFe(const QString &svc);
// The FS-DA entry of a company that may not use it: its text marked, not to be chosen.
QString descricaoFSDADesabilitado();
// The code of the server's mode word (NORMAL, EPEC, FSDA or FS, SVCAN, SVCRS, with or without a hyphen,
// without case); 1 (normal) for an empty or unknown word.
int codigoModoOperacao(const QString &modo);
// The panel text when the server cannot be reached as the window opens.
QString mensagemFalhaComunicacao(const QString &erro);

// The invoice's TIPO_DOCUMENTO (1 outgoing, 0 entry); Null when there is none.
QVariant retornaTipoDocumentoNota(korva::db::Connection &conexao, double idNotaFiscal);
// The NF-e's company; 0 when there is none.
double empresaNotaFiscal(korva::db::Connection &conexao, double idNotaFiscal);
// The company of a point-of-sale coupon (read on the second connection, where the coupons are); 0 when none.
double empresaCupom(double idCupom);
// The fiscal model code of an invoice ("55" when it has none) and of a point-of-sale coupon (empty when it has
// none; read on the second connection).
QString retornaModeloNota(korva::db::Connection &conexao, double idNotaFiscal);
QString retornaModeloCupom(double idCupom);
// The workstation's temporary folder, with its trailing separator.
QString GetNomeDiretorioTemp();

// The NF-e cancellation XML the server holds: its CDATA field cut after the closing "</procEventoNFe>" of the
// processed event, or after "</procCancNFe>" when an older server answers that, whichever closes first; empty
// when the server has none, answers an error or cannot be reached.
QString consultarXmlCancelamentoNFe(korva::edoc_manager::ClienteManager &cliente, const QString &chave);
// The XML of a CDATA field: the first 9 characters ("<![CDATA[") dropped, cut after the first closing root
// tag; empty when the tag is missing (a truncated answer is never stored as a document).
QString extraiXmlCData(const QString &campo, const QString &tagFinal);
// The same cut after whichever of the closing tags comes first in the field.
QString extraiXmlCData(const QString &campo, std::initializer_list<QString> tagsFinais);

// Why the processed document the server handed over for `chave` is not stored as its authorised XML: not the nfeProc,
// cteProc or mdfeProc (`raiz`) of that key, or refused by its national schema; a Portuguese sentence for the clerk,
// empty when it is the document of the key.
QString problemaXmlAutorizado(const QString &xml, const QString &raiz, const QString &chave);

// A CT-e cancellation answer: protocol, status and message separated by the delimiter.
struct RetornoCancelamentoCTe
{
    QString protocolo, status, mensagem;
    bool aceito() const { return status == QLatin1String("101") || status == QLatin1String("135"); }
};
RetornoCancelamentoCTe leRetornoCancelamentoCTe(const QString &retorno, const QString &delimitador);

} // namespace korva::edoc_server
