#pragma once

#include "soap_interfaces/U_TVQ.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

namespace korva::db {
class Connection;
}

namespace korva::entry_invoice {

// The access key of a supplier's invoice and its check against the documents addressed to the company:
// the XML database service is asked for the key, and when it does not hold it the document manager is
// asked once to synchronise the company's received documents with the tax authority. Everything here runs
// without widgets; the detail window runs the check off its own thread and shows what it decided.

// The key edit is open to typing: the invoice is not printed by the module (IMPRIME_NOTA 0) and its EFD
// model is electronic (ELETRONICO 1 of KORVA_FIS.MODELO_DOCUMENTO_EFD; no model row: not electronic).
bool chaveAcessoEditavel(db::Connection &c, const QVariant &idModeloEfd, const QVariant &imprimeNota);
// The check applies: model "55" and the company's CONSULTA_CHAVE_ACESSO_SEFAZ above 0 (no row: 0).
bool consultaChaveAcessoAtiva(db::Connection &c, const QString &codigoModelo, const QVariant &codigoEmpresa);
// The check panel is shown only for a new, hand-keyed invoice whose key edit is open.
inline bool painelConsultaVisivel(bool ativa, bool editavel, bool nova, bool importada)
{
    return ativa && editavel && nova && !importada;
}

// A date as a database value carries it (date, date-time, or their text as ISO or "dd/MM/yyyy"); invalid
// when empty.
QDate dataDoValor(const QVariant &v);

// Only a key of exactly 44 digits (blanks around it allowed) is written into the service's condition.
bool chaveConsultavel(const QString &chave);
// The condition text of the service's query for a key that passed chaveConsultavel.
QString condicaoConsultaChave(const QString &chave);
// The issue dates searched ("dd/MM/yyyy"): from the issue date to the entry date when both are filled,
// otherwise the 15 days before the entry date up to it.
std::pair<QString, QString> periodoConsultaChave(const QVariant &dataEntrada, const QVariant &dataEmissao);

// The company's document-manager parameters (KORVA_NFE.PARAMETROS of the company, its tax number in
// digits). `aviso` is the last warning for a missing one ("Atenção! Host não configurado!" ... "Atenção!
// Delimitador não configurado!"), empty when all six are there.
struct ParametrosEDoc
{
    QString host, porta, grupo, usuario, senha, delimitador, cnpj;
    QString aviso;
    bool completo() const { return aviso.isEmpty(); }
    // The server's address: the host as configured when it names its scheme (https for a server that
    // takes TLS), otherwise "http://" + host; then ":" + port.
    QString endereco() const;
    // The one header line that identifies the company to the server. It carries the password: it is sent,
    // never logged or shown.
    QByteArray cookie() const;
};
ParametrosEDoc carregaParametrosEDoc(db::Connection &c, const QVariant &codigoEmpresa);
// Raised when a parameter is missing.
QString erroParametrosEDoc(const ParametrosEDoc &p);

// The synchronisation request's path and its form body (the single field arquivo = "Documento=dfe").
inline const QString CaminhoSincronizacao = QStringLiteral("/ManagerAPIWeb/nfe/envia");
QByteArray corpoSincronizacao();

// A colour of the result label.
enum class CorRotulo { Padrao, Preto, Vermelho, Azul };

// One change of the result controls, or a message, in the order the check made them.
struct PassoConsulta
{
    enum class Tipo { Rotulo, Mensagem };
    Tipo tipo = Tipo::Rotulo;
    QString texto;
    CorRotulo cor = CorRotulo::Padrao;
    bool rotuloVisivel = true;
    // The icons: -1 left as they are, 0 hidden, 1 shown.
    int iconeOk = -1, iconeErro = -1;
    bool operator==(const PassoConsulta &) const = default;
};

// What the document manager's answer to the synchronisation means (D is the configured delimiter).
struct RespostaSincronizacao
{
    QString texto;
    CorRotulo cor = CorRotulo::Vermelho;
    bool consultaDeNovo = false; // 138 or 137: look the key up again
    bool iconeErro = false;
    bool operator==(const RespostaSincronizacao &) const = default;
};
RespostaSincronizacao analisaRespostaSincronizacao(const QString &resposta, const QString &delimitador);

// Only a key the service holds as cancelled, or one it does not hold ("NÃO LOCALIZADA"), keeps an invoice
// with a key from being saved; a denied one is saved (the message told the user) and is left to the close,
// which consults the authority.
bool situacaoChaveImpedeGravacao(const QString &situacao);

// The situation letter of the invoice's own electronic document, or "D" when it has none.
QString retornaSituacaoNfe(db::Connection &c, double sequencialNotaEntrada);

// What the check reaches outside: the service's query and the synchronisation request (address, cookie
// line, body; the answer's text). Both raise core::Exception (or the SOAP runtime's errors) on failure.
struct PortasConsultaChave
{
    std::function<soap_interfaces::NFeStructArray(const QString &grupo, const QString &cnpj, const QString &inicio,
                                                  const QString &fim, int limite, const QString &condicao)>
        consulta;
    std::function<QString(const QString &url, const QByteArray &cookie, const QByteArray &corpo)> sincroniza;
    // Told of every step as it is made (optional; called in the thread the check runs in).
    std::function<void(const PassoConsulta &)> progresso;
};
// The real ones, each request bounded by `tempoLimiteMs`; `enderecoServicoXml` empty: the configured
// address of the XML database service. Made and used in one thread.
PortasConsultaChave portasConsultaChave(int tempoLimiteMs, const QString &enderecoServicoXml = {});

struct EntradaConsultaChave
{
    QString chave;
    QVariant dataEntrada, dataEmissao;
    ParametrosEDoc parametros;
    int sincronizaTecnoSpeed = 0;
};
struct ResultadoConsultaChave
{
    QList<PassoConsulta> passos;
    QString erroChaveAcessoSefaz = QStringLiteral("N");
    int sincronizaTecnoSpeed = 0;
    bool consultou = false;    // the key was of digits and went to the service
    QString falha;             // the error that ended the check (the caller shows it); empty when none
};
// The key lookup, with the one synchronisation request it may send and the second lookup after it;
// `situacaoAtual` is the window's situation before the check (kept when nothing decides otherwise).
// Never throws: a failure ends the check with `falha` set, the situation as the step before it left it.
ResultadoConsultaChave verificaChaveAcessoSefaz(const EntradaConsultaChave &e, const PortasConsultaChave &portas,
                                                const QString &situacaoAtual);
// The synchronisation request on its own (the panel's button), with the lookup that follows 137 or 138.
ResultadoConsultaChave sincronizaDocumentosSefaz(const EntradaConsultaChave &e, const PortasConsultaChave &portas,
                                                 const QString &situacaoAtual);

} // namespace korva::entry_invoice
