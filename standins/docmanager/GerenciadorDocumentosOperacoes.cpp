// The document-manager stand-in's operations on documents it holds: resolve, the key set by hand, discard,
// cancellation and events, e-mail, voiding, the XML, printing, the status and the exports.
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "standins/docmanager/GerenciadorDocumentosInterno.h"

#include "standins/docmanager/CertificadosGerenciador.h"
#include "standins/docmanager/LoteTx2.h"
#include "standins/kit/Bodies.h"
#include "platform/core/Errors.h"
#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/fiscal/XmlSignature.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace korva::standins {

using namespace gerenciador;

// Answers a document's current state as four fields joined by m_delimitador: key, situation, code
// and reason. It can also move the document on: an RPS given a key by hand becomes authorised, and
// a registered document goes to the authority once the mode is back to Normal. Calling it twice
// can therefore give two different answers.
QByteArray GerenciadorDocumentosStandin::resolve(const Pedido &p)
{
    DocumentoGerenciador *d = documentoDoPedido(p);
    // An NFS-e is named by its Handle in the not-found answer, the other families by their key.
    if (!d)
        return naoEncontrado(p.familia, p.familia == FamiliaDocumento::NFSe ? p.valor(QStringLiteral("Handle")) : p.chave());
    // The certificate looked at is that of the document's company, not of the request's cookie. An
    // empty text means there is nothing to report. The check comes before any change of state, so
    // the document stays as it was when the certificate has expired.
    const QString vencido = certificadoVencido(d->cnpj);
    if (!vencido.isEmpty())
        return excecao(QStringLiteral("EspdManCertificadoException"), vencido);
    // modoOuConfiguracao stores the mode under the family's number in its canonical spelling,
    // which is why the exact comparisons with "OFFLINE" and "Normal" below work.
    const QString modoAtual = m_modos.value(int(d->familia));
    // Second half of setaChave: that call left the RPS as ENVIADA with its protocol, date and
    // manual key already filled, so just the situation, code and reason remain to be written here.
    if (d->familia == FamiliaDocumento::NFSe && d->situacao == QLatin1String("ENVIADA") && !d->chaveManual.isEmpty()) {
        // The key entered by hand stands for the town's answer: the RPS is authorised with the protocol written then.
        d->situacao = QStringLiteral("AUTORIZADA");
        d->cstat = QStringLiteral("100");
        d->motivo = QStringLiteral("Autorizado o uso da NFS-e");
    } else if (d->situacao == QLatin1String("REGISTRADA")) {
        // The stand-by answer is for an NFC-e in offline mode. In any other mode but Normal a
        // REGISTRADA document of whatever family stays registered, and its unchanged state is
        // answered below.
        if (d->familia == FamiliaDocumento::NFCe && modoAtual == QLatin1String("OFFLINE"))
            return excecao(QStringLiteral("EspdManNFCeStandByException"),
                           QStringLiteral("A NFC-e está em contingência offline aguardando a transmissão."));
        // Back in normal mode the registered document goes to the authority.
        if (modoAtual == QLatin1String("Normal"))
            aplica(*d, desfechoPara(*d).value_or(DesfechoGerenciador::autoriza()));
    } else {
        // Reached by every situation other than REGISTRADA, including an NFS-e still ENVIADA that
        // has no manual key.
        registraConsulta(*d);
    }
    // Built after the branches above, so the answer carries the situation they have just set.
    const QString &s = m_delimitador;
    return (d->chave + s + d->situacao + s + d->cstat + s + d->motivo).toUtf8();
}

// Lets a rejected RPS be completed with the data of the town hall's authorisation. It finds the
// RPS by number within the company of the cookie, turns REJEITADA into ENVIADA and answers how
// many it changed. The next resolve then makes each of them AUTORIZADA. With no match the answer
// is still regular, with a count of 0.
QByteArray GerenciadorDocumentosStandin::setaChave(const Pedido &p)
{
    if (p.familia != FamiliaDocumento::NFSe)
        return excecao(QStringLiteral("EspdManException"), QStringLiteral("Chave manual só se aplica a NFS-e."));
    const QString numero = p.valor(QStringLiteral("NumRPS")).trimmed(), chave = p.valor(QStringLiteral("Chave")).trimmed();
    const QString protocolo = p.valor(QStringLiteral("Protocolo")).trimmed();
    const QDate dia = QDate::fromString(p.valor(QStringLiteral("DataAutorizacao")).trimmed(), QStringLiteral("dd/MM/yyyy"));
    // All four values are needed, and the key must have at least 8 characters after trimming. A
    // day that does not exist, such as 31/02, gives an invalid QDate and is refused here too.
    if (numero.isEmpty() || chave.size() < 8 || protocolo.isEmpty() || !dia.isValid())
        return excecao(QStringLiteral("EspdManException"), QStringLiteral("NumRPS, Chave, Protocolo e DataAutorizacao são obrigatórios."));
    int alterados = 0;
    // The loop takes references because it edits the stored documents in place. The series takes
    // no part in the match, so one number used in two series can change two documents; hence the
    // count in the answer.
    for (DocumentoGerenciador &d : m_documentos)
        if (d.familia == FamiliaDocumento::NFSe && d.cnpj == p.cnpj && d.numero == numero && d.situacao == QLatin1String("REJEITADA")) {
            d.situacao = QStringLiteral("ENVIADA");
            d.protocolo = protocolo;
            // The request brings a day without a time, so midnight stands for it. exportaXml later
            // filters by this date.
            d.autorizacao = QDateTime(dia, QTime(0, 0));
            // A non-empty chaveManual is the mark resolve looks for; without it the RPS would stay
            // ENVIADA.
            d.chaveManual = chave;
            // The code and reason still describe the old rejection and must not be shown with the
            // new situation. resolve writes 100 and its text when it authorises.
            d.cstat.clear();
            d.motivo.clear();
            ++alterados;
        }
    return (QString::number(alterados) + m_delimitador + QStringLiteral("RPS alterado(s)")).toUtf8();
}

// Drops a document that has not reached a final situation. A rejected, sent or registered one can
// go; an authorised, cancelled, denied, voided or closed one is kept, as situacaoFinal decides.
QByteArray GerenciadorDocumentosStandin::descarta(const Pedido &p)
{
    DocumentoGerenciador *d = documentoDoPedido(p);
    if (!d)
        return naoEncontrado(p.familia, p.familia == FamiliaDocumento::NFSe ? p.valor(QStringLiteral("Handle")) : p.chave());
    // A document may have no key yet, so the message falls back to its handle to name it.
    if (situacaoFinal(d->situacao))
        return excecao(QStringLiteral("EspdManException"),
                       QStringLiteral("Documento %1 não pode ser descartado (situação %2).").arg(d->chave.isEmpty() ? QString::number(d->handle) : d->chave, d->situacao));
    // The handle is the key of m_documentos. Once the entry is removed, d must not be read any
    // more, which is why the answer is a fixed text.
    m_documentos.remove(d->handle);
    return "Documento descartado com sucesso.";
}

// Cancels an authorised document and answers protocol, code and message joined by the delimiter. A
// refusal by the authority starts with the delimiter, so its protocol field is empty and the
// client still finds three fields. The moment, protocol and event stored here are what
// xmlCancelamento later builds its XML from.
QByteArray GerenciadorDocumentosStandin::cancela(const Pedido &p)
{
    DocumentoGerenciador *d = documentoDoPedido(p);
    const QString &s = m_delimitador;
    // A SAT coupon is handled apart: it has its own codes (07000 and 07007), needs no
    // justification and leaves no entry in the document's events.
    if (p.familia == FamiliaDocumento::SAT) {
        if (!d)
            return naoEncontrado(p.familia, p.chave());
        if (d->situacao != QLatin1String("AUTORIZADA"))
            return (s + QStringLiteral("07007") + s + QStringLiteral("Cupom não pode ser cancelado (situação %1)").arg(d->situacao)).toUtf8();
        d->situacao = QStringLiteral("CANCELADA");
        d->cancelamento = QDateTime::currentDateTime();
        d->protocoloCancelamento = novoProtocolo();
        return (d->protocoloCancelamento + s + QStringLiteral("07000") + s + QStringLiteral("Cupom cancelado com sucesso")).toUtf8();
    }
    // For an NFS-e the number shown here is NumRPS, where resolve, descarta and email show the
    // Handle.
    if (!d)
        return naoEncontrado(p.familia, p.familia == FamiliaDocumento::NFSe ? p.valor(QStringLiteral("NumRPS")) : p.chave());
    const QString nome = QString::fromLatin1(dados(d->familia).nome);
    const QString justificativa = p.valor(QStringLiteral("Justificativa")).trimmed();
    // Must stay ahead of the next test. A cancelled document is not AUTORIZADA either, so in the
    // other order a second cancellation would answer 580 instead of 218.
    if (d->situacao == QLatin1String("CANCELADA"))
        return (s + QStringLiteral("218") + s + QStringLiteral("Rejeicao: %1 ja esta cancelada na base de dados da SEFAZ").arg(nome)).toUtf8();
    if (d->situacao != QLatin1String("AUTORIZADA"))
        return (s + QStringLiteral("580") + s + QStringLiteral("Rejeicao: O evento exige uma %1 autorizada").arg(nome)).toUtf8();
    // The length is taken after trimming: "Nota com erro" has 13 characters and gets 255, while
    // "Erro de digitacao" has 17 and passes. An NFS-e may be cancelled without a justification.
    if (d->familia != FamiliaDocumento::NFSe && justificativa.size() < 15)
        return (s + QStringLiteral("255") + s + QStringLiteral("Rejeicao: Justificativa com menos de 15 caracteres")).toUtf8();
    d->situacao = QStringLiteral("CANCELADA");
    d->cancelamento = QDateTime::currentDateTime();
    d->protocoloCancelamento = novoProtocolo();
    // The entry is type, sequence, protocol and justification separated by bars. The free text
    // comes last because it may hold a bar itself; xmlCancelamento relies on this order when it
    // splits the entry.
    d->eventos << QStringLiteral("110111|1|") + d->protocoloCancelamento + QLatin1Char('|') + justificativa;
    // An NFS-e answers 101, a homologated cancellation; the national documents answer 135, an
    // event registered and linked.
    const QString codigo = d->familia == FamiliaDocumento::NFSe ? QStringLiteral("101") : QStringLiteral("135");
    const QString mensagem = d->familia == FamiliaDocumento::NFSe ? QStringLiteral("Cancelamento de NFS-e homologado")
                                                                   : QStringLiteral("Evento registrado e vinculado a ") + nome;
    return (d->protocoloCancelamento + s + codigo + s + mensagem).toUtf8();
}

// Registers an MDF-e event: the closing when the operation is "encerra", otherwise the inclusion
// of a driver. Both need an authorised MDF-e and share the same success answer, and both add an
// entry to the document's events.
QByteArray GerenciadorDocumentosStandin::evento(const Pedido &p)
{
    if (p.familia != FamiliaDocumento::MDFe)
        return excecao(QStringLiteral("EspdManException"), QStringLiteral("Evento não disponível para este documento."));
    DocumentoGerenciador *d = documentoDoPedido(p);
    if (!d)
        return naoEncontrado(p.familia, p.chave());
    const QString &s = m_delimitador;
    if (d->situacao != QLatin1String("AUTORIZADA"))
        return (s + QStringLiteral("580") + s + QStringLiteral("Rejeicao: O evento exige um MDF-e autorizado")).toUtf8();
    const QString protocolo = novoProtocolo();
    const QString sequencia = p.valor(QStringLiteral("SequenciaEvento"));
    if (p.operacao == QLatin1String("encerra")) {
        // Closing changes the situation, so any later event on this MDF-e, a second closing
        // included, stops at the 580 answer above. That is why no sequence is checked in this
        // branch.
        d->situacao = QStringLiteral("ENCERRADA");
        d->encerramento = QDateTime::currentDateTime();
        d->protocoloEncerramento = protocolo;
        d->eventos << QStringLiteral("110112|") + sequencia + QLatin1Char('|') + protocolo + QLatin1Char('|') +
                          p.valor(QStringLiteral("CodMunicipioEncerramento"));
    } else {
        // The CPF is counted without its mask: "123.456.789-09" gives 11 digits and passes. The
        // event below keeps it as the client sent it.
        if (p.valor(QStringLiteral("NomeCondutor")).isEmpty() || soDigitos(p.valor(QStringLiteral("CPFCondutor"))).size() != 11)
            return (s + QStringLiteral("225") + s + QStringLiteral("Rejeicao: Nome e CPF do condutor são obrigatórios")).toUtf8();
        // Each inclusion is an event of its own: a sequence used before is the authority's duplicity.
        const QString usado = QStringLiteral("110114|") + sequencia + QLatin1Char('|');
        // The prefix compared ends in a bar, so sequence 1 ("110114|1|") does not match an earlier
        // sequence 10 ("110114|10|"). An empty sequence is answered as a duplicity too.
        if (sequencia.isEmpty() || std::any_of(d->eventos.cbegin(), d->eventos.cend(), [&usado](const QString &e) { return e.startsWith(usado); }))
            return (s + QStringLiteral("573") + s + QStringLiteral("Rejeicao: Duplicidade de evento")).toUtf8();
        // The entry starts with type and sequence, the very prefix searched for above, so the next
        // inclusion with this sequence is refused. Name and CPF share the last part, separated by
        // a semicolon.
        d->eventos << QStringLiteral("110114|") + sequencia + QLatin1Char('|') + protocolo + QLatin1Char('|') + p.valor(QStringLiteral("NomeCondutor")) +
                          QLatin1Char(';') + p.valor(QStringLiteral("CPFCondutor"));
    }
    return (protocolo + s + QStringLiteral("135") + s + QStringLiteral("Evento registrado e vinculado a MDF-e")).toUtf8();
}

// Records the e-mail in m_emails and marks the document; this method itself delivers nothing. An
// NFS-e is identified by its handle and the other families by their key.
QByteArray GerenciadorDocumentosStandin::email(const Pedido &p)
{
    DocumentoGerenciador *d = documentoDoPedido(p);
    if (!d)
        return naoEncontrado(p.familia, p.familia == FamiliaDocumento::NFSe ? p.valor(QStringLiteral("Handle")) : p.chave());
    EmailGerenciador e;
    e.familia = p.familia;
    e.documento = p.familia == FamiliaDocumento::NFSe ? QString::number(d->handle) : d->chave;
    // The recipient's field has another name for an NFS-e. It is trimmed, while the copies,
    // subject and text are kept as they came.
    e.para = p.valor(p.familia == FamiliaDocumento::NFSe ? QStringLiteral("EmailTomador") : QStringLiteral("EmailDestinatario")).trimmed();
    e.cc = p.valor(QStringLiteral("EmailCC"));
    e.cco = p.valor(QStringLiteral("EmailCCo"));
    e.assunto = p.valor(QStringLiteral("Assunto"));
    e.texto = p.valor(QStringLiteral("Texto"));
    e.anexaPdf = p.valor(QStringLiteral("AnexaPDF"));
    // The test is just for a non-empty address with an "@". It comes before anything is recorded,
    // so a refused request leaves neither an e-mail nor a mark on the document.
    if (e.para.isEmpty() || !e.para.contains(QLatin1Char('@')))
        return excecao(QStringLiteral("EspdManException"), QStringLiteral("Destinatário do e-mail inválido: %1").arg(e.para));
    m_emails.append(e);
    d->emailEnviado = true;
    // Each accepted e-mail overwrites this address, so the document shows the last recipient,
    // while m_emails keeps them all.
    d->email = e.para;
    return QStringLiteral("E-mail enviado com sucesso para %1").arg(e.para).toUtf8();
}

// Voids a range of numbers. Checks run from form to content: malformed data is an exception; a
// short justification (255), a number in use (241) and a range already voided (256) are the
// authority's refusals, with an empty protocol field. Nothing is stored until all of them pass.
QByteArray GerenciadorDocumentosStandin::inutiliza(const Pedido &p)
{
    InutilizacaoGerenciador i;
    i.familia = p.familia;
    i.cnpj = soDigitos(p.valor(QStringLiteral("CNPJ")));
    i.ano = p.valor(QStringLiteral("Ano")).trimmed();
    i.serie = p.valor(QStringLiteral("Serie")).trimmed();
    // A CT-e sends its range as CTIni and CTFin; every other family uses NFIni and NFFin.
    const bool cte = p.familia == FamiliaDocumento::CTe;
    bool okInicio = false, okFim = false;
    // The flag tells a missing or non-numeric value from a real zero, since toLongLong returns 0
    // for both.
    i.inicio = p.valor(cte ? QStringLiteral("CTIni") : QStringLiteral("NFIni")).trimmed().toLongLong(&okInicio);
    i.fim = p.valor(cte ? QStringLiteral("CTFin") : QStringLiteral("NFFin")).trimmed().toLongLong(&okFim);
    i.justificativa = p.valor(QStringLiteral("Justificativa")).trimmed();
    const QString &s = m_delimitador;
    // The year is expected as two digits, such as "24", and the CNPJ as 14 after its mask is
    // removed. A range of a single number, with start equal to end, is accepted.
    if (i.cnpj.size() != 14 || i.ano.size() != 2 || i.serie.isEmpty() || !okInicio || !okFim || i.inicio <= 0 || i.fim < i.inicio)
        return excecao(QStringLiteral("EspdManException"), QStringLiteral("Dados da inutilização inválidos (CNPJ, Ano, Serie e faixa de números)."));
    if (i.justificativa.size() < 15)
        return (s + QStringLiteral("255") + s + QStringLiteral("Rejeicao: Justificativa com menos de 15 caracteres")).toUtf8();
    // Series are compared as numbers, so "001" and "1" are the same series. The document's
    // situation is not considered: a rejected document in the range also counts as a used number.
    const bool usado = std::any_of(m_documentos.cbegin(), m_documentos.cend(), [&](const DocumentoGerenciador &d) {
        return d.familia == i.familia && d.cnpj == i.cnpj && d.serie.toInt() == i.serie.toInt() && d.numero.toLongLong() >= i.inicio &&
               d.numero.toLongLong() <= i.fim;
    });
    if (usado)
        return (s + QStringLiteral("241") + s + QStringLiteral("Rejeicao: Um numero da faixa ja foi utilizado")).toUtf8();
    // Two ranges overlap when each starts no later than the other ends. With 10 to 20 already
    // voided, a request for 20 to 30 is refused (20 <= 20 and 10 <= 30), while 21 to 30 passes
    // because 21 <= 20 is false.
    const bool jaInutilizado = std::any_of(m_inutilizacoes.cbegin(), m_inutilizacoes.cend(), [&](const InutilizacaoGerenciador &o) {
        return o.familia == i.familia && o.cnpj == i.cnpj && o.serie.toInt() == i.serie.toInt() && i.inicio <= o.fim && o.inicio <= i.fim;
    });
    if (jaInutilizado)
        return (s + QStringLiteral("256") + s + QStringLiteral("Rejeicao: Um numero da faixa ja esta inutilizado na Base de dados da SEFAZ")).toUtf8();
    i.protocolo = novoProtocolo();
    m_inutilizacoes.append(i);
    return (i.protocolo + s + QStringLiteral("102") + s + QStringLiteral("Inutilizacao de numero homologado")).toUtf8();
}

namespace {

// The moment as the authority of the key's state writes it: the state's wall time and its offset (Acre -05:00;
// Rondônia, Amazonas, Roraima, Mato Grosso do Sul and Mato Grosso -04:00; every other state -03:00).
QString dataHoraDoEstado(const QDateTime &instante, const QString &chave)
{
    // An access key opens with the two-digit code of its state. An empty or unreadable key gives 0
    // and so falls to -03:00.
    const int uf = chave.left(2).toInt();
    const int horas = uf == 12 ? -5 : (uf == 11 || uf == 13 || uf == 14 || uf == 50 || uf == 51) ? -4 : -3;
    // The instant stays the same and only its notation changes: 15:00 UTC for a key starting with
    // 51 is written as 11:00:00-04:00.
    return instante.toOffsetFromUtc(horas * 3600).toString(Qt::ISODate);
}

} // namespace

// Gives the authorised XML of a document from the first source that has it: the XML held in m_xmls
// under its key, the signed document joined to its protocol by processado, or, failing both, a
// short document made from the fields of the record.
QString GerenciadorDocumentosStandin::xmlAutorizado(const DocumentoGerenciador &d) const
{
    // This entry wins even when the document has a signed XML of its own.
    if (m_xmls.contains(d.chave))
        return QString::fromUtf8(m_xmls.value(d.chave));
    if (!d.xmlAssinado.isEmpty())
        return QString::fromUtf8(processado(d));
    struct Nomes
    {
        // The tables below fill these members by position, so a change of order here has to be
        // made in each of them.
        const char *raiz, *documento, *info, *prefixo, *numero, *protocolo, *chave, *total, *ns;
    };
    // The NF-e names are the fallback: they serve every family other than CT-e and MDF-e, the
    // NFC-e among them.
    const Nomes n = d.familia == FamiliaDocumento::CTe
                        ? Nomes{"cteProc", "CTe", "infCte", "CTe", "nCT", "protCTe", "chCTe", "vTPrest", "http://www.portalfiscal.inf.br/cte"}
                    : d.familia == FamiliaDocumento::MDFe
                        ? Nomes{"mdfeProc", "MDFe", "infMDFe", "MDFe", "nMDF", "protMDFe", "chMDFe", "vCarga", "http://www.portalfiscal.inf.br/mdfe"}
                        : Nomes{"nfeProc", "NFe", "infNFe", "NFe", "nNF", "protNFe", "chNFe", "vNF", "http://www.portalfiscal.inf.br/nfe"};
    const QString versao = d.familia == FamiliaDocumento::MDFe ? QStringLiteral("3.00") : QStringLiteral("4.00");
    // Values are escaped here, so an "&" in a reason comes out as "&amp;amp;" and the XML stays
    // well formed. Tag names go in as they are.
    const auto e = [](const char *tag, const QString &valor) {
        return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), xmlEscapado(valor));
    };
    // The emission type is read from the key at index 34, after state (2), year and month (4),
    // CNPJ (14), model (2), series (3) and number (9). The Id is the family's prefix followed by
    // the key.
    return QStringLiteral("<%1 xmlns=\"%2\" versao=\"%3\"><%4><%5 Id=\"%6%7\" versao=\"%3\"><ide>")
               .arg(QLatin1String(n.raiz), QLatin1String(n.ns), versao, QLatin1String(n.documento), QLatin1String(n.info), QLatin1String(n.prefixo),
                    d.chave) +
           e("cUF", d.chave.left(2)) + e("mod", d.modelo) + e("serie", d.serie) + e(n.numero, d.numero) + e("tpEmis", d.chave.mid(34, 1)) +
           QStringLiteral("</ide><emit>") + e("CNPJ", d.cnpj) + QStringLiteral("</emit><total>") + e(n.total, d.total) +
           QStringLiteral("</total></%1></%2><%3 versao=\"%4\"><infProt>").arg(QLatin1String(n.info), QLatin1String(n.documento), QLatin1String(n.protocolo), versao) +
           e("tpAmb", QString::number(m_ambiente)) + e(n.chave, d.chave) + e("dhRecbto", dataHoraDoEstado(d.autorizacao, d.chave)) + e("nProt", d.protocolo) +
           e("cStat", d.cstat) + e("xMotivo", d.motivo) + QStringLiteral("</infProt></%1></%2>").arg(QLatin1String(n.protocolo), QLatin1String(n.raiz));
}

QByteArray GerenciadorDocumentosStandin::processado(const DocumentoGerenciador &d) const
{
    // The signed document with the authority's protocol, as the national layout of each family writes them.
    struct Nomes
    {
        const char *raiz, *protocolo, *chave, *versao, *ns;
    };
    const Nomes n = d.familia == FamiliaDocumento::CTe    ? Nomes{"cteProc", "protCTe", "chCTe", "4.00", "http://www.portalfiscal.inf.br/cte"}
                    : d.familia == FamiliaDocumento::MDFe ? Nomes{"mdfeProc", "protMDFe", "chMDFe", "3.00", "http://www.portalfiscal.inf.br/mdfe"}
                                                          : Nomes{"nfeProc", "protNFe", "chNFe", "4.00", "http://www.portalfiscal.inf.br/nfe"};
    const auto e = [](const char *tag, const QString &valor) {
        return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), xmlEscapado(valor)).toUtf8();
    };
    // The processed document and its protocol take the document's own layout version (a CT-e 3.00 stays 3.00).
    static const QRegularExpression versaoDoDocumento(QStringLiteral("<inf(?:NFe|Cte|MDFe)[^>]*\\sversao=\"([0-9.]+)\""));
    // The version is looked for in the first 600 bytes, where the opening tag of the document
    // stands. An infCte with versao 3.00 gives 3.00; when nothing matches, the family's version
    // from the table is used.
    const QString versaoLida = versaoDoDocumento.match(QString::fromUtf8(d.xmlAssinado.left(600))).captured(1);
    const QByteArray versao = versaoLida.isEmpty() ? QByteArray(n.versao) : versaoLida.toLatin1();
    // "<DigestValue>" has 13 characters, so this is where its content starts. When the tag is
    // absent indexOf gives -1 and the sum is 12, which the next line takes as "no digest".
    const qsizetype inicio = d.xmlAssinado.indexOf("<DigestValue>") + 13;
    const QByteArray digest = inicio < 13 ? QByteArray() : d.xmlAssinado.mid(inicio, d.xmlAssinado.indexOf("</DigestValue>", inicio) - inicio);
    // The moment of the authorisation in the key's state with its offset, as the authority writes it.
    const QString recebimento = dataHoraDoEstado(d.autorizacao, d.chave);
    // The protocol is assembled as bytes by concatenation, in the order of the layout: digVal has
    // to stand between nProt and cStat, which is why the text is built in three steps.
    QByteArray prot = QByteArray("<") + n.protocolo + " versao=\"" + versao + "\"><infProt>" + e("tpAmb", QString::number(m_ambiente)) +
                      e("verAplic", QStringLiteral("KORVA-MANAGER")) + e(n.chave, d.chave) + e("dhRecbto", recebimento) + e("nProt", d.protocolo);
    // The digest ties the protocol to the signed content; for a document without one the element
    // is left out instead of written empty.
    if (!digest.isEmpty())
        prot += "<digVal>" + digest + "</digVal>";
    prot += e("cStat", d.cstat) + e("xMotivo", d.motivo) + "</infProt></" + n.protocolo + ">";
    // The signed document is placed exactly as held, since any change to its bytes could break its
    // signature. As it goes inside another root, it must not begin with an XML declaration.
    return QByteArray("<") + n.raiz + " xmlns=\"" + n.ns + "\" versao=\"" + versao + "\">" + d.xmlAssinado + prot + "</" + n.raiz + ">";
}

QString GerenciadorDocumentosStandin::xmlCancelamento(const DocumentoGerenciador &d) const
{
    // The processed cancellation event as the authority hands it back: the event the manager signed for the
    // company (evento, eventoCTe, eventoMDFe) and the authority's registration of it, under the family's root.
    struct Leiaute
    {
        // A null detalhe marks the NF-e layout, where the details stand directly inside detEvento.
        // The tests on n.detalhe further down depend on that.
        const char *raiz, *evento, *retorno, *chave, *detalhe, *ns;
    };
    const bool cte = d.familia == FamiliaDocumento::CTe, mdfe = d.familia == FamiliaDocumento::MDFe;
    const Leiaute n = cte    ? Leiaute{"procEventoCTe", "eventoCTe", "retEventoCTe", "chCTe", "evCancCTe", "http://www.portalfiscal.inf.br/cte"}
                      : mdfe ? Leiaute{"procEventoMDFe", "eventoMDFe", "retEventoMDFe", "chMDFe", "evCancMDFe", "http://www.portalfiscal.inf.br/mdfe"}
                             : Leiaute{"procEventoNFe", "evento", "retEvento", "chNFe", nullptr, "http://www.portalfiscal.inf.br/nfe"};
    // The NF-e events are of layout 1.00; a CT-e's take the CT-e's own version (3.00 or 4.00), an MDF-e's 3.00.
    static const QRegularExpression versaoDoDocumento(QStringLiteral("<infCte[^>]*\\sversao=\"([0-9.]+)\""));
    // Looked up for a CT-e alone, as the other two families have a fixed event version. Without a
    // signed XML the result is empty and 4.00 is taken.
    const QString versaoCTe = cte ? versaoDoDocumento.match(QString::fromUtf8(d.xmlAssinado.left(600))).captured(1) : QString();
    const QString versao = cte ? (versaoCTe.isEmpty() ? QStringLiteral("4.00") : versaoCTe) : mdfe ? QStringLiteral("3.00") : QStringLiteral("1.00");
    // The sequence and the justification of the cancellation the manager registered ("110111|seq|protocol|text").
    QString sequencia = QStringLiteral("1"), justificativa;
    // If several cancellations were registered, the last one in the list decides the sequence and
    // the justification.
    for (const QString &e : d.eventos)
        if (e.startsWith(QLatin1String("110111|"))) {
            const QStringList partes = e.split(QLatin1Char('|'));
            sequencia = partes.value(1).isEmpty() ? sequencia : partes.value(1);
            // Everything after the third bar is the justification, so its pieces are joined again:
            // "110111|1|P|valor|errado" gives back "valor|errado".
            justificativa = partes.mid(3).join(QLatin1Char('|'));
        }
    // An unreadable sequence converts to 0 and is raised to 1, the lowest an event can have.
    const int seq = std::max(1, sequencia.toInt());
    // "ID" + event type + key + sequence: two digits for the NF-e, the MDF-e and the CT-e 3.00, three for the CT-e 4.00.
    const int digitos = cte && versao != QLatin1String("3.00") ? 3 : 2;
    // For sequence 1 the Id ends in "01", or in "001" for a CT-e 4.00. With a 44-digit key that
    // makes 54 or 55 characters. The same text is passed to the signing call below, so the two
    // must stay equal.
    const QString id = QStringLiteral("ID110111") + d.chave + QStringLiteral("%1").arg(seq, digitos, 10, QLatin1Char('0'));
    // One moment serves both as the time of the event and as the time of its registration.
    const QString momento = dataHoraDoEstado(d.cancelamento, d.chave);
    const QString uf = d.chave.left(2);
    const auto e = [](const char *tag, const QString &valor) {
        return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), xmlEscapado(valor));
    };
    // nProt here is the protocol of the authorisation being cancelled. The cancellation's own
    // protocol goes into the registration, further down.
    QString detalhe = e("descEvento", QStringLiteral("Cancelamento")) + e("nProt", d.protocolo) + e("xJust", justificativa);
    if (n.detalhe)
        detalhe = QStringLiteral("<%1>%2</%1>").arg(QLatin1String(n.detalhe), detalhe);
    // The issuer's CNPJ is taken from the key: 14 characters from index 6, after the state and the
    // year and month.
    QString evento = QStringLiteral("<%1 xmlns=\"%2\" versao=\"%3\"><infEvento Id=\"%4\">").arg(QLatin1String(n.evento), QLatin1String(n.ns), versao, id) +
                     e("cOrgao", uf) + e("tpAmb", QString::number(m_ambiente)) + e("CNPJ", d.chave.mid(6, 14)) + e(n.chave, d.chave) +
                     e("dhEvento", momento) + e("tpEvento", QStringLiteral("110111")) + e("nSeqEvento", QString::number(seq));
    // The NF-e layout has a verEvento element and puts the version in "versao"; the transport
    // documents have no such element and use "versaoEvento".
    if (!n.detalhe)
        evento += e("verEvento", versao) + QStringLiteral("<detEvento versao=\"%1\">").arg(versao);
    else
        evento += QStringLiteral("<detEvento versaoEvento=\"%1\">").arg(versao);
    // arg applies to the closing literal alone, so a "%1" typed in a justification is not taken
    // for a placeholder.
    evento += detalhe + QStringLiteral("</detEvento></infEvento></%1>").arg(QLatin1String(n.evento));
    QByteArray assinado;
    try {
        // Signing comes after the event is complete, because the signature covers its content. The
        // certificate is that of the CNPJ in the key, and the XML declaration is removed since the
        // event goes inside another root.
        assinado = semDeclaracao(fiscal::AssinarXml(evento.toUtf8(), id, certificadoDaEmpresa(d.chave.mid(6, 14))));
    } catch (const core::Error &) {
        // Without its signature the event is not the authority's: the manager has no cancellation XML to give.
        return QString();
    }
    const QString nome = QString::fromLatin1(dados(d.familia).nome);
    // The authority's registration repeats the key, type and sequence of the event, so the two
    // halves can be matched. It is added after signing and is outside the event's signature.
    const QString registro = QStringLiteral("<%1 versao=\"%2\"><infEvento>").arg(QLatin1String(n.retorno), versao) + e("tpAmb", QString::number(m_ambiente)) +
                             e("verAplic", QStringLiteral("KORVA-MANAGER")) + e("cOrgao", uf) + e("cStat", QStringLiteral("135")) +
                             e("xMotivo", QStringLiteral("Evento registrado e vinculado a ") + nome) + e(n.chave, d.chave) +
                             e("tpEvento", QStringLiteral("110111")) +
                             e("xEvento", n.detalhe ? QStringLiteral("Cancelamento") : QStringLiteral("Cancelamento registrado")) +
                             e("nSeqEvento", QString::number(seq)) + e("dhRegEvento", momento) + e("nProt", d.protocoloCancelamento) +
                             QStringLiteral("</infEvento></%1>").arg(QLatin1String(n.retorno));
    // The signed event is joined by concatenation rather than through arg, which could alter a
    // percent sequence inside it.
    return QStringLiteral("<%1 xmlns=\"%2\" versao=\"%3\">").arg(QLatin1String(n.raiz), QLatin1String(n.ns), versao) + QString::fromUtf8(assinado) + registro +
           QStringLiteral("</%1>").arg(QLatin1String(n.raiz));
}

// Returns the XML of a document in a final situation. A cancelled or closed one also gets its
// authorisation XML here, not that of the event.
QByteArray GerenciadorDocumentosStandin::xml(const Pedido &p)
{
    DocumentoGerenciador *d = documentoDoPedido(p);
    if (!d)
        return naoEncontrado(p.familia, p.chave());
    if (!situacaoFinal(d->situacao))
        return excecao(QStringLiteral("EspdManException"), QStringLiteral("Documento %1 não autorizado (situação %2).").arg(d->chave, d->situacao));
    return xmlAutorizado(*d).toUtf8();
}

// Prints a document in one of two ways: with Url=1 it answers the address of a PDF and records no
// print job; otherwise it adds a job to m_impressoes and answers with the printer's name.
QByteArray GerenciadorDocumentosStandin::imprime(const Pedido &p)
{
    DocumentoGerenciador *d = documentoDoPedido(p);
    if (!d)
        return naoEncontrado(p.familia, p.familia == FamiliaDocumento::NFSe ? p.valor(QStringLiteral("NumRPS")) : p.chave());
    // An NFS-e is named by its RPS: number 15 of series A becomes "RPS15-A". This name also serves
    // as the PDF's file name.
    const QString identificacao = d->familia == FamiliaDocumento::NFSe ? QStringLiteral("RPS%1-%2").arg(d->numero, d->serie) : d->chave;
    if (p.valor(QStringLiteral("Url")).trimmed() == QLatin1String("1")) {
        // A forced address is answered as it is, and no PDF is made or published for it.
        if (!m_enderecoForcado.isEmpty())
            return m_enderecoForcado;
        return urlArquivo(identificacao + QStringLiteral(".pdf"), "application/pdf", pdfDocumento(*d, identificacao)).toUtf8();
    }
    // The fields are filled by position, so their order must follow the struct. The quantity is
    // kept as the text received, without conversion.
    ImpressaoGerenciador i{d->familia, identificacao, p.valor(QStringLiteral("Impressora")), p.valor(QStringLiteral("quantidade")),
                           p.valor(QStringLiteral("TextoLivre"))};
    // The SAT manager reads its query as a form: a blank comes as "+".
    if (d->familia == FamiliaDocumento::SAT)
        i.impressora.replace(QLatin1Char('+'), QLatin1Char(' '));
    m_impressoes.append(i);
    // An empty printer is recorded as empty; the word "padrão" appears in the answer alone.
    return QStringLiteral("Documento %1 enviado para a impressora %2").arg(identificacao, i.impressora.isEmpty() ? QStringLiteral("padrão") : i.impressora).toUtf8();
}

// Records a job for the PrintManager. The family comes from the "Visao" parameter, not from the
// request's path, so the document is looked up with a copy of the request whose family has been
// replaced.
QByteArray GerenciadorDocumentosStandin::printManager(const Pedido &p)
{
    const QString visao = p.valor(QStringLiteral("Visao")).toLower();
    Pedido doc = p;
    // Any view other than "tspdnfe", compared without case, is taken as an NFC-e, an absent one
    // included.
    doc.familia = visao == QLatin1String("tspdnfe") ? FamiliaDocumento::NFe : FamiliaDocumento::NFCe;
    DocumentoGerenciador *d = documentoDoPedido(doc);
    if (!d)
        return naoEncontrado(doc.familia, p.chave());
    // Goes to the same list as the jobs of imprime, with a fixed printer name and one copy, so the
    // two kinds can be told apart by the printer.
    m_impressoes.append({d->familia, d->chave, QStringLiteral("PrintManager"), QStringLiteral("1"), QString()});
    return QStringLiteral("Documento %1 enviado ao PrintManager").arg(d->chave).toUtf8();
}

// Writes the server's status as "NAME=value" lines separated by CRLF. The clients read it by
// position and by the next name, so the order of the lines and the blanks are part of the format.
QByteArray GerenciadorDocumentosStandin::status(const Pedido &p) const
{
    // An expired certificate replaces the whole status. Its text goes out bare here, whereas
    // resolve wraps it in an exception. The company is the one of the cookie.
    const QString vencido = certificadoVencido(p.cnpj);
    if (!vencido.isEmpty())
        return vencido.toUtf8();
    const QString modoAtual = m_modos.value(int(p.familia));
    // The prefix covers SVCAN, SVCRS and SVCSP. Other contingencies, such as EPEC, FSDA or
    // OFFLINE, still show SCAN as "Inativo".
    const bool contingenciaSvc = modoAtual.startsWith(QLatin1String("SVC")) || modoAtual == QLatin1String("SCAN");
    // Every value after "SCAN=" and "NORMAL=" starts after 13 blanks: the readers skip from 3 to 13
    // characters there (see the README).
    const QString margem(13, QLatin1Char(' '));
    const QString ambiente = m_ambiente == 1 ? QStringLiteral("Produção") : QStringLiteral("Homologação");
    const QString scan = QStringLiteral("SCAN=") + margem + (contingenciaSvc ? QStringLiteral("Ativo") : QStringLiteral("Inativo"));
    const QString normal = QStringLiteral("NORMAL=") + margem + m_sefaz;
    // Counts the family's documents of all companies, whatever their situation.
    qsizetype quantos = 0;
    for (const DocumentoGerenciador &d : m_documentos)
        quantos += d.familia == p.familia ? 1 : 0;
    QStringList linhas = {QStringLiteral("AMBIENTE=") + ambiente, QStringLiteral("MODOATUAL=") + modoAtual};
    // The NFC-e readers take the mode up to "NORMAL=": that server writes an empty "NORMAL=" after it.
    if (p.familia == FamiliaDocumento::NFCe || p.familia == FamiliaDocumento::SAT)
        linhas << QStringLiteral("NORMAL=");
    // For NFC-e and SAT this makes two "NORMAL=" lines: the empty one right after the mode, and
    // this one, after SCAN, with the authority's state.
    linhas << scan << normal << QStringLiteral("[Estatística]") << QStringLiteral("Documentos=%1").arg(quantos);
    return linhas.join(QStringLiteral("\r\n")).toUtf8();
}

// One path serves four requests, told apart by the parameters present and tested in this order:
// the certificate's expiry, the printing of the taxed unit, a change of mode, and otherwise a
// reading of the configuration. When several come together, the first in that order is the one
// carried out.
QByteArray GerenciadorDocumentosStandin::modoOuConfiguracao(const Pedido &p)
{
    const int f = int(p.familia);
    if (p.tem(QStringLiteral("GETVENCIMENTOCERTIFICADO"))) {
        // The CNPJ parameter, stripped of its mask, takes precedence over the company of the
        // cookie.
        const QString cnpj = p.tem(QStringLiteral("CNPJ")) ? soDigitos(p.valor(QStringLiteral("CNPJ"))) : p.cnpj;
        const auto it = m_vencimentos.constFind(cnpj);
        // A company with no expiry on record gets an empty body, not an exception.
        return it == m_vencimentos.cend() ? QByteArray() : it->toString(FormatoData).toUtf8();
    }
    if (p.tem(QStringLiteral("ImprimirUnidadeTributada"))) {
        // A single setting for all families. Any value other than "1" turns it off.
        m_imprimeUnidadeTributada = p.valor(QStringLiteral("ImprimirUnidadeTributada")).trimmed() == QLatin1String("1");
        return (QStringLiteral("1") + m_delimitador + QStringLiteral("Configuração alterada")).toUtf8();
    }
    // An empty "Modo=" does not count as a change and falls through to the reading of the
    // configuration.
    if (p.tem(QStringLiteral("Modo")) && !p.valor(QStringLiteral("Modo")).trimmed().isEmpty()) {
        const QString pedido = p.valor(QStringLiteral("Modo"));
        // Several spellings lead to one mode: "FS-DA", "fsda" and "5" all become "FSDA". An
        // unknown word gives no value, and the mode in force is kept.
        const auto canonico = modoCanonico(pedido);
        if (!canonico)
            return excecao(QStringLiteral("EspdManException"), QStringLiteral("Modo de operação inválido: %1").arg(pedido));
        // The canonical word is stored, not the client's, because resolve and status compare it
        // letter by letter.
        m_modos.insert(f, *canonico);
        return (QStringLiteral("1") + m_delimitador + QStringLiteral("Modo de operação alterado para ") + *canonico).toUtf8();
    }
    // "GetConfig=1", "getconfig" or nothing: the configuration.
    const QString modoAtual = m_modos.value(f);
    const QString nomeModo = p.familia == FamiliaDocumento::CTe ? QStringLiteral("MODOOPERACAO") : QStringLiteral("ModoOperacao");
    // Three lines, for instance "NumeroAutomatico=0", "ModoOperacao=NORMAL" and "AMBIENTE=2". The
    // mode is put in capitals here, and the environment is a number, where status writes it as a
    // word.
    return QStringList{QStringLiteral("NumeroAutomatico=") + (m_numeroAutomatico.value(f) ? QStringLiteral("1") : QStringLiteral("0")),
                       nomeModo + QLatin1Char('=') + modoAtual.toUpper(), QStringLiteral("AMBIENTE=") + QString::number(m_ambiente)}
        .join(QStringLiteral("\r\n"))
        .toUtf8();
}

// Lists a company's NFS-e authorised within a period, publishes the list as a file and answers its
// address, not the XML itself. A period without documents still gives a file, with an empty list.
QByteArray GerenciadorDocumentosStandin::exportaXml(const Pedido &p)
{
    if (p.familia != FamiliaDocumento::NFSe)
        return excecao(QStringLiteral("EspdManException"), QStringLiteral("Exportação disponível apenas para NFS-e."));
    const QDate de = QDate::fromString(p.valor(QStringLiteral("DtInicial")).trimmed(), QStringLiteral("dd/MM/yyyy"));
    const QDate ate = QDate::fromString(p.valor(QStringLiteral("DtFinal")).trimmed(), QStringLiteral("dd/MM/yyyy"));
    const QString cnpj = soDigitos(p.valor(QStringLiteral("CNPJ")));
    if (!de.isValid() || !ate.isValid() || cnpj.isEmpty())
        return excecao(QStringLiteral("EspdManException"), QStringLiteral("Período (DtInicial, DtFinal) ou CNPJ inválido."));
    // A missing or unreadable number becomes 0, which switches that bound off: NInicial=10 without
    // NFinal lists from 10 upwards.
    const qint64 nIni = p.valor(QStringLiteral("NInicial")).toLongLong();
    const qint64 nFim = p.valor(QStringLiteral("NFinal")).toLongLong();
    QString xml = QStringLiteral("<ListaNfse>");
    for (const DocumentoGerenciador &d : std::as_const(m_documentos)) {
        // A document never authorised has an invalid date, which compares as earlier than any
        // valid one, so the test against the start of the period leaves it out.
        const QDate dia = d.autorizacao.date();
        const qint64 n = d.numero.toLongLong();
        // Both dates and both numbers are inclusive. The situation is not filtered but written in
        // each entry, so a cancelled NFS-e is listed as such.
        if (d.familia != FamiliaDocumento::NFSe || d.cnpj != cnpj || dia < de || dia > ate || (nIni > 0 && n < nIni) || (nFim > 0 && n > nFim))
            continue;
        xml += QStringLiteral("<Nfse><Numero>%1</Numero><Serie>%2</Serie><Protocolo>%3</Protocolo><Situacao>%4</Situacao></Nfse>")
                   .arg(xmlEscapado(d.numero), xmlEscapado(d.serie), d.protocolo, d.situacao);
    }
    xml += QStringLiteral("</ListaNfse>");
    const QString nome = QStringLiteral("nfse-%1-%2-%3.xml").arg(cnpj, de.toString(QStringLiteral("yyyyMMdd")), ate.toString(QStringLiteral("yyyyMMdd")));
    // A forced content replaces the list built above but keeps the same file name, and it is
    // reached only after the period and the CNPJ have been accepted.
    return urlArquivo(nome, "application/xml", m_exportacaoNFSeForcada.isEmpty() ? xml.toUtf8() : m_exportacaoNFSeForcada).toUtf8();
}

} // namespace korva::standins
