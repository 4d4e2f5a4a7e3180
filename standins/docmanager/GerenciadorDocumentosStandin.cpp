/*
 * Answers a fiscal-document manager's HTTP requests from memory: it logs the client in, reads
 * batches of documents in TX2 text, decides each outcome itself and replies in delimiter-separated
 * text. Requests under Raiz reach atende, which finds family and operation, checks the cookie,
 * lets falhaProgramada answer first and then calls the method for the operation; two
 * basic-authentication routes and a file route bypass it. envia and the adiciona methods fill
 * m_documentos, whose entries autoriza, aplica and registraConsulta move between situations that
 * later queries and PDFs read. Setters and routes share this state, so the setters hold the lock
 * of m_http.
 */
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "standins/docmanager/GerenciadorDocumentosInterno.h"

#include "standins/docmanager/CertificadosGerenciador.h"
#include "standins/docmanager/ConferenciaNFe.h"
#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/XmlSignature.h"
#include "standins/docmanager/LoteTx2.h"
#include "standins/sefaz/EsquemasNacionais.h"
#include "standins/kit/Bodies.h"
#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/fiscal/Tx2NFe.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <utility>

namespace korva::standins {

using namespace gerenciador;


GerenciadorDocumentosStandin::GerenciadorDocumentosStandin(QObject *parent)
    : GerenciadorDocumentosStandin(Papel::Servidor, parent)
{
}

// The role decides what the server answers: as Papel::Servidor it prepares a certificate at once,
// while as Papel::Sat atende takes the NFC-e path alone among the family paths and treats it as
// SAT.
GerenciadorDocumentosStandin::GerenciadorDocumentosStandin(Papel papel, QObject *parent)
    : QObject(parent), m_papel(papel), m_esquemas(std::make_unique<EsquemasNacionais>())
{
#ifdef KORVA_STANDIN_XSD
    m_esquemas->setPasta(QStringLiteral(KORVA_STANDIN_XSD));
#endif
    // The signing certificate made now, once per process, rather than inside the first send a client times.
    if (m_papel == Papel::Servidor)
        try {
            certificadoDaEmpresa(QString());
        } catch (const core::Error &) {
            // The send that needs it answers the certificate's exception.
        }
    // Reached when no route takes the request. Anything but a GET gets 405, so a wrong method on
    // an unknown path is reported as a method error and not as a missing resource.
    m_http.setFallback([](const RecordedRequest &r) {
        return r.method != "GET" ? texto(405, "método não permitido") : texto(404, "recurso não encontrado");
    });
    // The empty method matches them all, which leaves it to atende to answer 405 when an operation
    // is asked with the wrong one.
    m_http.routePrefix(QByteArray(), Raiz, [this](const RecordedRequest &r) { return atende(r); });
    // The intake asks with basic authentication and keeps its own answers.
    const auto basico = [](const RecordedRequest &r) { return !r.header("authorization").isEmpty(); };
    // Later routes win over earlier ones, so these two must follow the broad Raiz prefix. Without
    // an Authorization header the condition fails and the request goes on to the cookie login of
    // atende.
    m_http.routeWhen("GET", QStringLiteral("/ManagerAPIWeb/nfe/imprime"), basico, [this](const RecordedRequest &r) { return imprimeBasico(r); });
    m_http.routeWhen("GET", QStringLiteral("/ManagerAPIWeb/nfe/xml"), basico, [this](const RecordedRequest &r) { return xmlBasico(r); });
    m_http.routePrefix("GET", CaminhoArquivos, [this](const RecordedRequest &r) { return arquivo(r); });
    // Added last, so it wins: a forced status answers every request, whatever its method and path.
    m_http.routeWhen(
        QByteArray(), QString(), [this](const RecordedRequest &) { return m_statusForcado != 0; },
        [this](const RecordedRequest &) { return texto(m_statusForcado, "erro"); });
    // Gives each family a mode before any test sets one, so modo() returns a name and envia finds
    // no contingency mode and authorises.
    for (const DadosFamilia &f : Familias)
        m_modos.insert(int(f.familia), QStringLiteral("Normal"));
}

GerenciadorDocumentosStandin::~GerenciadorDocumentosStandin()
{
    // The route lambdas hold this pointer, so serving has to end before the members they read are
    // destroyed.
    m_http.stop();
}

bool GerenciadorDocumentosStandin::listen(quint16 porta)
{
    return m_http.listen(porta);
}

// --- configuration

void GerenciadorDocumentosStandin::adicionaUsuario(const QString &grupo, const QString &usuario, const QString &senha, const QString &cnpj)
{
    const auto guard = m_http.lock();
    // Only the hash of the password is kept, and atende hashes the cookie's password to compare.
    // An empty CNPJ lets the user in for every company. Adding the same user again with another
    // CNPJ widens the access, because one matching entry is enough.
    m_usuarios.append({grupo, usuario, soDigitos(cnpj), sha256(senha)});
}

void GerenciadorDocumentosStandin::setDelimitador(const QString &delimitador)
{
    const auto guard = m_http.lock();
    // Read when an answer is built, so a change takes effect from the next reply on, also for
    // documents stored earlier.
    m_delimitador = delimitador;
}

void GerenciadorDocumentosStandin::setInstante(const QDateTime &instante)
{
    const auto guard = m_http.lock();
    // Goes into the context of the content check in envia. Protocols and authorisation dates do
    // not follow it: they use the system clock.
    m_instante = instante;
}

void GerenciadorDocumentosStandin::setConfereConteudo(bool confere)
{
    const auto guard = m_http.lock();
    // When off, envia skips conversion, schema check and signing, so its documents are decided
    // only by disabled ranges, scripted outcomes and the mode, and are stored without a signed
    // XML.
    m_confereConteudo = confere;
}

void GerenciadorDocumentosStandin::setAmbiente(int ambiente)
{
    const auto guard = m_http.lock();
    m_ambiente = ambiente;
}

void GerenciadorDocumentosStandin::setUf(const QString &cUF)
{
    const auto guard = m_http.lock();
    m_uf = cUF;
}

void GerenciadorDocumentosStandin::setModo(FamiliaDocumento familia, const QString &modo)
{
    const auto guard = m_http.lock();
    // A name that modoCanonico does not recognise is stored as given. envia compares the stored
    // text with the contingency names exactly, so an unknown mode behaves as the normal one and
    // documents are authorised.
    m_modos.insert(int(familia), modoCanonico(modo).value_or(modo));
}

QString GerenciadorDocumentosStandin::modo(FamiliaDocumento familia) const
{
    const auto guard = m_http.lock();
    return m_modos.value(int(familia));
}

bool GerenciadorDocumentosStandin::imprimeUnidadeTributada() const
{
    const auto guard = m_http.lock();
    return m_imprimeUnidadeTributada;
}

void GerenciadorDocumentosStandin::setNumeroAutomatico(FamiliaDocumento familia, bool automatico)
{
    const auto guard = m_http.lock();
    m_numeroAutomatico.insert(int(familia), automatico);
}

void GerenciadorDocumentosStandin::setVencimentoCertificado(const QString &cnpj, const QDateTime &vencimento)
{
    const auto guard = m_http.lock();
    // Stored under the bare digits because the cookie's CNPJ, which certificadoVencido is asked
    // about, is reduced to digits too.
    m_vencimentos.insert(soDigitos(cnpj), vencimento);
}

void GerenciadorDocumentosStandin::setSituacaoSefaz(const QString &texto)
{
    const auto guard = m_http.lock();
    m_sefaz = texto;
}

void GerenciadorDocumentosStandin::setRespostaSincronizacao(const QByteArray &corpo)
{
    const auto guard = m_http.lock();
    // Sent back unchanged by envia when the batch is the single line Documento=dfe. Leave it empty
    // to get the built-in 137 answer.
    m_respostaSincronizacao = corpo;
}

void GerenciadorDocumentosStandin::programaChave(const QString &chave, const DesfechoGerenciador &desfecho)
{
    const auto guard = m_http.lock();
    // Scripting the same key again replaces the outcome. It has no use count, so it holds for
    // every matching request until limpaProgramacao. Where a key and its company are both
    // scripted, the key wins.
    m_porChave.insert(chave, desfecho);
}

void GerenciadorDocumentosStandin::programaCnpj(const QString &cnpj, const DesfechoGerenciador &desfecho)
{
    const auto guard = m_http.lock();
    m_porCnpj.insert(soDigitos(cnpj), desfecho);
}

void GerenciadorDocumentosStandin::programaCaminho(const QString &caminho, const DesfechoGerenciador &desfecho, int vezes)
{
    const auto guard = m_http.lock();
    // The path is what follows Raiz, such as nfe/envia, in lower case because falhaProgramada
    // looks it up that way. A positive count is used up by requests: with 2, the second one
    // removes the entry and the third is served normally. Zero or a negative count lasts until
    // limpaProgramacao.
    m_porCaminho.insert(caminho.toLower(), {desfecho, vezes});
}

void GerenciadorDocumentosStandin::programaQuedaAposEnvio(int vezes)
{
    const auto guard = m_http.lock();
    // The connection is closed after envia has done its work, so the documents are already stored
    // when the client sees the failure. That is the case in which a repeated send meets its own
    // earlier document.
    m_quedasAposEnvio = vezes;
}

void GerenciadorDocumentosStandin::programaSilencioAposEnvio(int vezes)
{
    const auto guard = m_http.lock();
    // Works like the dropped connection but leaves the client waiting. Drops are used up first:
    // with one of each programmed, the first send is closed, the second hangs and the third is
    // answered.
    m_silenciosAposEnvio = vezes;
}

void GerenciadorDocumentosStandin::limpaProgramacao()
{
    const auto guard = m_http.lock();
    // Clears the scripted outcomes and the two send counters only. A forced status, forced bodies,
    // modes and certificate dates stay as they were and need their own setters.
    m_porChave.clear();
    m_porCnpj.clear();
    m_porCaminho.clear();
    m_quedasAposEnvio = 0;
    m_silenciosAposEnvio = 0;
}

// --- state

std::optional<DocumentoGerenciador> GerenciadorDocumentosStandin::documento(const QString &chave) const
{
    // Also called by methods that already hold this lock, such as adicionaDocumento and pdf, so
    // the lock must stay re-entrant or they would block on themselves.
    const auto guard = m_http.lock();
    // The documents are stored by handle, so finding a key means a scan. An empty key is refused,
    // since otherwise it would match the first NFS-e, which has none.
    for (const DocumentoGerenciador &d : m_documentos)
        if (!chave.isEmpty() && d.chave == chave)
            return d;
    return std::nullopt;
}

std::optional<DocumentoGerenciador> GerenciadorDocumentosStandin::documentoPorHandle(qint64 handle) const
{
    const auto guard = m_http.lock();
    const auto it = m_documentos.constFind(handle);
    // Returns a copy, so the caller can go on reading it after the lock is released while later
    // requests change the stored document.
    return it == m_documentos.cend() ? std::nullopt : std::optional<DocumentoGerenciador>(*it);
}

QList<DocumentoGerenciador> GerenciadorDocumentosStandin::documentos() const
{
    const auto guard = m_http.lock();
    return m_documentos.values();
}

QList<InutilizacaoGerenciador> GerenciadorDocumentosStandin::inutilizacoes() const
{
    const auto guard = m_http.lock();
    return m_inutilizacoes;
}

QList<EmailGerenciador> GerenciadorDocumentosStandin::emails() const
{
    const auto guard = m_http.lock();
    return m_emails;
}

QList<ImpressaoGerenciador> GerenciadorDocumentosStandin::impressoes() const
{
    const auto guard = m_http.lock();
    return m_impressoes;
}

// --- keys

QString GerenciadorDocumentosStandin::montaChave(const QString &cUF, const QString &anoMes, const QString &cnpj, const QString &modelo, int serie,
                                                 qint64 numero, int tipoEmissao, qint64 codigo)
{
    // Lays out 43 characters: state 2, year and month 4, CNPJ 14, model 2, series 3, number 9,
    // emission type 1, code 8. Each part is padded with zeros and then cut from the left, so
    // series 1 becomes 001 and series 1234 becomes 234. The fixed widths are what lets other
    // methods read the key by position, for example the model at 20 and the number at 25.
    const QString base = cUF.rightJustified(2, QLatin1Char('0')).right(2) + anoMes.rightJustified(4, QLatin1Char('0')).right(4) +
                         semMascara(cnpj).rightJustified(14, QLatin1Char('0')).right(14) + modelo.rightJustified(2, QLatin1Char('0')).right(2) +
                         QString::number(serie).rightJustified(3, QLatin1Char('0')).right(3) +
                         QString::number(numero).rightJustified(9, QLatin1Char('0')).right(9) + QString::number(tipoEmissao % 10) +
                         QString::number(codigo).rightJustified(8, QLatin1Char('0')).right(8);
    // Modulo 11 check digit: the weights run 2 to 9 from the rightmost character and start over at
    // 2, so the ninth character from the right weighs 2 again.
    int soma = 0, peso = 2;
    for (qsizetype i = base.size() - 1; i >= 0; --i) {
        soma += (base[i].unicode() - u'0') * peso; // a letter of the CNPJ is worth its code minus 48
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both become 0. A
    // remainder of 3 gives 8.
    const int digito = resto < 2 ? 0 : 11 - resto;
    return base + QString::number(digito);
}

QByteArray GerenciadorDocumentosStandin::nfeSemeada(const QString &chave, const QString &total)
{
    // The smallest NF-e 4.00 of the national layout the key describes: one item of the whole value, without ICMS (CST
    // 40), PIS and COFINS (CST 07), no freight and no payment, issued on the first day of the key's month.
    const QString valor = QString::number(total.toDouble(), 'f', 2);
    // The date is taken from the key's year and month so that the document and its key agree.
    const QString emissao = QStringLiteral("20%1-%2-01T08:00:00-03:00").arg(chave.mid(2, 2), chave.mid(4, 2));
    // Position 34 holds the emission type. Any value but 1 means contingency, and then the layout
    // wants the time and reason of it, which are added at the end of the ide group.
    const QString tpEmis = chave.mid(34, 1);
    const QString contingencia = tpEmis == QLatin1String("1")
                                     ? QString()
                                     : QStringLiteral("<dhCont>%1</dhCont><xJust>Falha de comunicacao com a SEFAZ autorizadora</xJust>").arg(emissao);
    // The nine values are passed in one arg call, so a percent sign inside a value is not taken
    // for a further placeholder. Series and number go through an integer to lose the key's zeros:
    // 001 becomes 1 and 000000123 becomes 123.
    const QString xml =
        QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe%1\"><ide><cUF>%2</cUF><cNF>%3</cNF>"
                       "<natOp>VENDA</natOp><mod>55</mod><serie>%4</serie><nNF>%5</nNF><dhEmi>%6</dhEmi><tpNF>1</tpNF><idDest>1</idDest>"
                       "<cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>%7</tpEmis><cDV>%8</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal>"
                       "<indPres>9</indPres><procEmi>0</procEmi><verProc>KORVA-MANAGER</verProc>%9</ide>")
            .arg(chave, chave.left(2), chave.mid(35, 8), QString::number(chave.mid(22, 3).toInt()), QString::number(chave.mid(25, 9).toLongLong()), emissao,
                 tpEmis, chave.right(1), contingencia) +
        QStringLiteral("<emit><CNPJ>%1</CNPJ><xNome>EMITENTE %1</xNome><enderEmit><xLgr>RUA</xLgr><nro>1</nro><xBairro>CENTRO</xBairro>"
                       "<cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01001000</CEP></enderEmit><IE>111222333444</IE><CRT>3</CRT></emit>"
                       "<det nItem=\"1\"><prod><cProd>1</cProd><cEAN>SEM GTIN</cEAN><xProd>MERCADORIA</xProd><NCM>02013000</NCM><CFOP>5101</CFOP>"
                       "<uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>%2</vUnCom><vProd>%2</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib>"
                       "<qTrib>1.0000</qTrib><vUnTrib>%2</vUnTrib><indTot>1</indTot></prod><imposto><ICMS><ICMS40><orig>0</orig><CST>40</CST>"
                       "</ICMS40></ICMS><PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS></imposto></det>"
                       "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBCST>"
                       "<vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>%2</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg>"
                       "<vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS>"
                       "<vOutro>0.00</vOutro><vNF>%2</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp><pag><detPag><tPag>90</tPag>"
                       "<vPag>0.00</vPag></detPag></pag></infNFe></NFe>")
            .arg(chave.mid(6, 14), valor);
    try {
        // Signing comes last because the signature covers the content of the element whose Id is
        // NFe plus the key; a later change there would invalidate it. If the certificate or the
        // signature fails, the caller gets an empty array and the document is still added, without
        // XML.
        return semDeclaracao(fiscal::AssinarXml(xml.toUtf8(), QStringLiteral("NFe") + chave, certificadoDaEmpresa(chave.mid(6, 14))));
    } catch (const core::Error &) {
        return QByteArray();
    }
}

QByteArray GerenciadorDocumentosStandin::autoridadeDosCertificados()
{
    return gerenciador::autoridadeDosCertificados();
}

bool GerenciadorDocumentosStandin::chaveValida(const QString &chave)
{
    // The shape is checked first: 6 digits, 12 digits or capital letters, then 26 digits, 44 in
    // all. The letters are admitted only in the first twelve places of the CNPJ, and the
    // conversions below can rely on digits everywhere else.
    static const QRegularExpression forma(QStringLiteral("^[0-9]{6}[A-Z0-9]{12}[0-9]{26}$"));
    if (!forma.match(chave).hasMatch())
        return false;
    // Takes the key apart and builds it again. Every part returns to its own width, so the only
    // thing that can differ is the last character, the check digit.
    return montaChave(chave.left(2), chave.mid(2, 4), chave.mid(6, 14), chave.mid(20, 2), chave.mid(22, 3).toInt(), chave.mid(25, 9).toLongLong(),
                      chave.mid(34, 1).toInt(), chave.mid(35, 8).toLongLong()) == chave;
}

// --- the intake's requests

void GerenciadorDocumentosStandin::setCredenciais(const QString &usuario, const QString &senha)
{
    const auto guard = m_http.lock();
    // The full header value is built once and compared byte for byte by the basic-authentication
    // routes, so the client's header has to begin with Basic in exactly this spelling.
    m_autorizacao = "Basic " + (usuario + QLatin1Char(':') + senha).toUtf8().toBase64();
}

void GerenciadorDocumentosStandin::adicionaDocumento(const QString &chave)
{
    // The empty total reads as zero, so an NF-e seeded through this overload has a value of 0.00
    // in its XML.
    adicionaDocumento(chave, QStringLiteral("AUTORIZADA"), QString());
}

void GerenciadorDocumentosStandin::adicionaDocumento(const QString &chave, const QString &situacao, const QString &total, const QString &protocolo,
                                                     const QString &protocoloCancelamento)
{
    const auto guard = m_http.lock();
    // The first document with a key wins: a second call changes nothing, not even the situation or
    // the total. Remember this when a test wants to move a seeded document to another situation.
    if (documento(chave))
        return;
    DocumentoGerenciador d;
    d.chave = chave;
    d.modelo = chave.mid(20, 2);
    // The family follows from the model in the key. Any model other than 65, 57 and 58 is filed as
    // NF-e.
    d.familia = d.modelo == QLatin1String("65") ? FamiliaDocumento::NFCe
                : d.modelo == QLatin1String("57") ? FamiliaDocumento::CTe
                : d.modelo == QLatin1String("58") ? FamiliaDocumento::MDFe
                                                   : FamiliaDocumento::NFe;
    d.cnpj = chave.mid(6, 14);
    d.serie = QString::number(chave.mid(22, 3).toInt());
    d.numero = QString::number(chave.mid(25, 9).toLongLong());
    d.total = total;
    // The handle is both the key in m_documentos and what clients quote, so each new document
    // takes the next one.
    d.handle = m_proximoHandle++;
    // An NF-e a test says the manager holds comes with the document the manager would have built and signed for it.
    if (d.familia == FamiliaDocumento::NFe)
        d.xmlAssinado = nfeSemeada(chave, total);
    if (situacao == QLatin1String("RECEBIDA"))
        aplica(d, DesfechoGerenciador::processando(1));
    else if (situacao == QLatin1String("REGISTRADA"))
        aplica(d, DesfechoGerenciador::epec());
    else if (situacao == QLatin1String("DENEGADA"))
        aplica(d, DesfechoGerenciador::denega());
    else
        autoriza(d);
    // Runs while a CANCELADA document still reads AUTORIZADA from autoriza above, so a given
    // protocol replaces the generated one for cancelled documents as well. Moving it below the
    // next block would lose that.
    if (!protocolo.isEmpty() && d.situacao == QLatin1String("AUTORIZADA"))
        d.protocolo = protocolo;
    if (situacao == QLatin1String("CANCELADA")) {
        // A cancelled document is first authorised and then changed here, so it keeps the
        // authorisation protocol and date next to those of the cancellation.
        d.situacao = situacao;
        d.cancelamento = QDateTime::currentDateTime();
        d.protocoloCancelamento = protocoloCancelamento.isEmpty() ? novoProtocolo() : protocoloCancelamento;
        d.eventos << QStringLiteral("110111|1|") + d.protocoloCancelamento + QStringLiteral("|Cancelamento de demonstracao");
    }
    m_documentos.insert(d.handle, d);
}

qint64 GerenciadorDocumentosStandin::adicionaNFSe(const QString &cnpj, const QString &idIntegracao, const QString &numero, const QString &serie,
                                                 const QDateTime &autorizacao, const QString &situacao)
{
    const auto guard = m_http.lock();
    DocumentoGerenciador d;
    d.familia = FamiliaDocumento::NFSe;
    d.cnpj = cnpj;
    d.idIntegracao = idIntegracao;
    d.numero = numero;
    d.serie = serie;
    d.handle = m_proximoHandle++;
    // Must come before the next two assignments, because autoriza writes its own date and
    // situation. The document keeps the generated protocol and status even when another situation
    // is given.
    autoriza(d);
    d.autorizacao = autorizacao;
    d.situacao = situacao;
    m_documentos.insert(d.handle, d);
    return d.handle;
}

void GerenciadorDocumentosStandin::adicionaXml(const QString &chave, const QByteArray &xml)
{
    const auto guard = m_http.lock();
    // xmlBasico serves this text for the key without asking whether m_documentos holds such a
    // document. The two are filled separately.
    m_xmls.insert(chave, xml);
}

void GerenciadorDocumentosStandin::setRespostaXml(const QByteArray &corpo)
{
    const auto guard = m_http.lock();
    m_respostaXml = corpo;
}

QByteArray GerenciadorDocumentosStandin::pdf(const QString &chave) const
{
    const auto guard = m_http.lock();
    const auto d = documento(chave);
    return d ? pdfDocumento(*d, chave) : QByteArray();
}

QByteArray GerenciadorDocumentosStandin::pdfDocumento(const DocumentoGerenciador &d, const QString &identificacao) const
{
    // Only NF-e and NFC-e are drawn by the fiscal renderer. The other families get the one-line
    // PDF with their title.
    if (d.familia != FamiliaDocumento::NFe && d.familia != FamiliaDocumento::NFCe)
        return pdfMinimo(QString::fromLatin1(dados(d.familia).pdf), identificacao);
    // This is the key of the cache, not an access key. The situation is part of it so that a
    // document cancelled after it was drawn is drawn again with the cancelled mark instead of
    // coming from the cache.
    const QString chave = d.chave + QLatin1Char('|') + d.situacao;
    const auto feito = m_pdfsDesenhados.constFind(chave);
    if (feito != m_pdfsDesenhados.cend())
        return *feito;
    fiscal::OpcoesDocumentoAuxiliar opcoes;
    opcoes.cancelado = d.situacao == QLatin1String("CANCELADA");
    try {
        const QByteArray pdf = fiscal::renderizaDocumentoAuxiliar(
            d.familia == FamiliaDocumento::NFe ? fiscal::DocumentoAuxiliar::Danfe : fiscal::DocumentoAuxiliar::Danfce, xmlAutorizado(d).toUtf8(),
            opcoes);
        // Only a successful drawing is remembered. The fallback below is not, so once a renderer
        // is available the next request gets the real document.
        m_pdfsDesenhados.insert(chave, pdf);
        return pdf;
    } catch (const core::Error &) {
        // No renderer in this process, or a document too small to be drawn (an NFC-e without its QR code).
        return pdfMinimo(QString::fromLatin1(dados(d.familia).pdf), identificacao);
    }
}

void GerenciadorDocumentosStandin::setEnderecoRespondido(const QByteArray &corpo)
{
    const auto guard = m_http.lock();
    m_enderecoForcado = corpo;
}

void GerenciadorDocumentosStandin::setConteudoDocumento(const QByteArray &corpo)
{
    const auto guard = m_http.lock();
    m_conteudoForcado = corpo;
}

void GerenciadorDocumentosStandin::setConteudoExportacaoNFSe(const QByteArray &corpo)
{
    const auto guard = m_http.lock();
    m_exportacaoNFSeForcada = corpo;
}

void GerenciadorDocumentosStandin::setStatusForcado(int status)
{
    const auto guard = m_http.lock();
    // Zero turns the forced status off. While it is set the route answers before any login or
    // scripted outcome is looked at, and nothing is stored.
    m_statusForcado = status;
}

QByteArray GerenciadorDocumentosStandin::pdfMinimo(const QString &chave)
{
    return pdfMinimo(QStringLiteral("DANFE"), chave);
}

QByteArray GerenciadorDocumentosStandin::pdfMinimo(const QString &titulo, const QString &identificacao)
{
    // Converted to Latin-1 so that a character is one byte: the stream's Length entry below is the
    // size of this array and has to match the bytes written.
    const QByteArray conteudo = "BT /F1 10 Tf 20 800 Td (" + titulo.toLatin1() + ' ' + identificacao.toLatin1() + ") Tj ET";
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> posicoes;
    const QList<QByteArray> objetos = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(conteudo.size()) + " >>\nstream\n" + conteudo + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    for (qsizetype i = 0; i < objetos.size(); ++i) {
        // The offset is taken before the object is appended, because the cross-reference table
        // must point at the first byte of each object. The position in the list also fixes the
        // object's number, which the 2 0 R style references rely on, so reordering the list means
        // renumbering them.
        posicoes << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The count is one more than the objects, 6 for these 5, since entry 0 heads the list of free
    // objects.
    pdf += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes: ten digits, a space, five digits, a space, the letter
    // n, a space and a newline. An offset of 9 is written 0000000009.
    for (qsizetype p : posicoes)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

CannedResponse GerenciadorDocumentosStandin::imprimeBasico(const RecordedRequest &r)
{
    // The login is checked before the key, so a wrong one does not learn whether the document
    // exists.
    if (r.header("authorization") != m_autorizacao)
        return texto(401, "nao autorizado");
    const QString chave = r.queryValue(QStringLiteral("ChaveNota"));
    if (r.queryValue(QStringLiteral("Url")) != QLatin1String("1") || !documento(chave))
        return texto(404, "documento nao encontrado");
    if (!m_enderecoForcado.isEmpty())
        return texto(200, m_enderecoForcado);
    // The PDF is built on each call and stored again under the same name, so the address stays the
    // same while its content follows the document's present situation.
    return texto(200, urlArquivo(chave + QStringLiteral(".pdf"), "application/pdf", pdf(chave)).toUtf8());
}

CannedResponse GerenciadorDocumentosStandin::xmlBasico(const RecordedRequest &r)
{
    if (r.header("authorization") != m_autorizacao)
        return texto(401, "nao autorizado");
    // A forced body goes before the lookup and is returned for every key, known or not.
    if (!m_respostaXml.isEmpty())
        return texto(200, m_respostaXml);
    const QString chave = r.queryValue(QStringLiteral("ChaveNota"));
    // An unknown key still answers HTTP 200. The client has to recognise the text, since the
    // status does not tell the two cases apart.
    if (!m_xmls.contains(chave))
        return texto(200, naoEncontrado(FamiliaDocumento::NFe, chave));
    CannedResponse resposta;
    resposta.contentType = "application/xml";
    resposta.body = m_xmls.value(chave);
    return resposta;
}

CannedResponse GerenciadorDocumentosStandin::arquivo(const RecordedRequest &r)
{
    const QString nome = r.urlPath().mid(CaminhoArquivos.size());
    // A PDF can be fetched without having been asked for through a print request: for a name such
    // as a key followed by .pdf, the last four characters are dropped and the known document is
    // drawn. The result is stored, so later requests for that name get the same bytes until
    // urlArquivo replaces them.
    auto it = m_arquivos.constFind(nome);
    if (it == m_arquivos.cend() && nome.endsWith(QLatin1String(".pdf")) && documento(nome.chopped(4)))
        it = m_arquivos.insert(nome, {"application/pdf", pdf(nome.chopped(4))});
    if (it == m_arquivos.cend())
        return texto(404, "documento não encontrado");
    CannedResponse resposta;
    resposta.contentType = it->tipo;
    // The forced content stands in for PDFs only. Files of other types keep their own, and the
    // declared content type is unchanged in both cases.
    resposta.body = it->tipo == "application/pdf" && !m_conteudoForcado.isEmpty() ? m_conteudoForcado : it->conteudo;
    return resposta;
}

QString GerenciadorDocumentosStandin::urlArquivo(const QString &nome, const QByteArray &tipo, const QByteArray &conteudo)
{
    m_arquivos.insert(nome, {tipo, conteudo});
    return m_http.url(CaminhoArquivos + nome).toString();
}

// --- answers

QByteArray GerenciadorDocumentosStandin::excecao(const QString &classe, const QString &mensagem) const
{
    // With a bar as the delimiter this reads EXCEPTION|EspdManTx2Exception|message. Clients
    // recognise a failure by the first word, because it travels with HTTP 200.
    return (QStringLiteral("EXCEPTION") + m_delimitador + classe + m_delimitador + mensagem).toUtf8();
}

QByteArray GerenciadorDocumentosStandin::naoEncontrado(FamiliaDocumento familia, const QString &documento) const
{
    const DadosFamilia &f = dados(familia);
    // An empty class name in the family table marks a family whose answer is a plain sentence
    // instead of an exception.
    if (!*f.classeNaoEncontrado)
        return "Nenhum registro foi encontrado";
    return excecao(QString::fromLatin1(f.classeNaoEncontrado),
                   QStringLiteral("%1 não foi encontrado(a): %2").arg(QString::fromLatin1(f.nome), documento));
}

QString GerenciadorDocumentosStandin::certificadoVencido(const QString &cnpj) const
{
    const auto it = m_vencimentos.constFind(cnpj);
    // An empty result means there is nothing to refuse: either no date was set for the company or
    // it is still ahead. A date equal to the present moment counts as expired.
    if (it == m_vencimentos.cend() || *it > QDateTime::currentDateTime())
        return QString();
    return QStringLiteral("CERTIFICADO VENCIDO EM ") + it->toString(FormatoData);
}

CannedResponse GerenciadorDocumentosStandin::atende(const RecordedRequest &r)
{
    // The path is lowered once here, so families and operations are matched without regard to case
    // and must be written in lower case in the comparisons below.
    const QString caminho = r.urlPath().mid(Raiz.size()).toLower();
    Pedido p;
    p.requisicao = &r;
    const QStringList partes = caminho.split(QLatin1Char('/'));
    if (caminho == QLatin1String("printmanager")) {
        p.familia = FamiliaDocumento::NFCe;
        p.operacao = caminho;
    } else if (partes.size() == 2) {
        // SAT is left out of the search because no path of its own leads to it: it is chosen by
        // the server's role through the NFC-e path in the lines that follow.
        const auto f = std::find_if(std::begin(Familias), std::end(Familias), [&](const DadosFamilia &d) {
            return d.familia != FamiliaDocumento::SAT && partes[0] == QLatin1String(d.caminho);
        });
        if (f == std::end(Familias))
            return texto(404, "recurso não encontrado");
        p.familia = m_papel == Papel::Sat ? FamiliaDocumento::SAT : f->familia;
        if (m_papel == Papel::Sat && f->familia != FamiliaDocumento::NFCe)
            return texto(404, "recurso não encontrado");
        p.operacao = partes[1];
    } else {
        return texto(404, "recurso não encontrado");
    }
    static const QStringList Posts = {QStringLiteral("envia"), QStringLiteral("resolve"), QStringLiteral("descarta"), QStringLiteral("cancela"),
                                      QStringLiteral("email"), QStringLiteral("inutiliza"), QStringLiteral("encerra"), QStringLiteral("inccond"),
                                      QStringLiteral("exportaxml"), QStringLiteral("printmanager"), QStringLiteral("setachave")};
    static const QStringList Gets = {QStringLiteral("consulta"), QStringLiteral("consultaoffline"), QStringLiteral("xml"), QStringLiteral("imprime"),
                                     QStringLiteral("status"), QStringLiteral("modo")};
    // Each operation belongs to exactly one list, and the list gives its method. A new operation
    // needs an entry here as well as a branch in the chain below; without the entry it answers
    // 404.
    const bool post = Posts.contains(p.operacao);
    if (!post && !Gets.contains(p.operacao))
        return texto(404, "recurso não encontrado");
    if (r.method.toUpper() != (post ? "POST" : "GET"))
        return texto(405, "método não permitido");

    // Parameters: the query's, then the body's; a body with no bare "=" is one percent-encoded text of
    // name=value lines.
    QList<std::pair<QString, QString>> campos = r.query().queryItems(QUrl::FullyDecoded);
    // The raw body is tested, before decoding. In a fully encoded text the equals sign appears as
    // %3D, so a bare one shows that it is an ordinary form.
    if (!r.body.isEmpty()) {
        const FormFields corpo = r.body.contains('=') ? parseForm(r.body) : parseEncodedLines(r.body);
        campos += corpo.fields();
    }
    p.campos = FormFields(campos);

    // The cookie, against the configured users.
    const FormFields biscoito = parseForm(cookies(r).value(QStringLiteral("ManagerAPIWeb")).toUtf8());
    // The cookie's value is itself a form with four fields, hence the second parse. The CNPJ read
    // here becomes the company of the whole request.
    const QString grupo = biscoito.value(QStringLiteral("grupo")), usuario = biscoito.value(QStringLiteral("usuario"));
    p.cnpj = soDigitos(biscoito.value(QStringLiteral("cnpj")));
    const QByteArray senha = sha256(biscoito.value(QStringLiteral("senha")));
    // Group and user ignore case, while the password is compared by its hash and so must match
    // exactly. A missing user name is refused even if an entry with an empty name was added.
    const bool aceito = std::any_of(m_usuarios.cbegin(), m_usuarios.cend(), [&](const Usuario &u) {
        return !usuario.isEmpty() && u.grupo.compare(grupo, Qt::CaseInsensitive) == 0 && u.usuario.compare(usuario, Qt::CaseInsensitive) == 0 &&
               u.senhaSha256 == senha && (u.cnpj.isEmpty() || u.cnpj == p.cnpj);
    });
    if (!aceito)
        return texto(200, excecao(QStringLiteral("EspdAPIWebAuthenticationException"),
                                  usuario.isEmpty() ? QStringLiteral("Autenticação não informada.") : QStringLiteral("Usuário ou senha inválidos.")));

    // Placed after the login, so a bad cookie gets the authentication exception even on a path
    // scripted to fail, and does not use up one of its counted failures.
    if (const auto falha = falhaProgramada(p))
        return *falha;

    QByteArray corpo;
    const QString &op = p.operacao;
    if (op == QLatin1String("envia")) {
        // envia can only return a body, so it reports an unavailable or slow document through this
        // member. It is cleared first so that nothing left from an earlier send is answered now.
        m_falhaDoEnvio.reset();
        corpo = p.familia == FamiliaDocumento::SAT ? enviaSat(p) : envia(p);
        // The inner dereference is valid because envia stores only the unavailable and slow
        // outcomes, and respostaDeFalha has an answer for both. Storing any other kind there
        // requires a case in that method first. The exchange empties the member again.
        if (m_falhaDoEnvio)
            return *respostaDeFalha(*std::exchange(m_falhaDoEnvio, std::nullopt));
        // Applies to every send that gets this far, including one whose body is an EXCEPTION text,
        // so a refused batch uses up one of the counts too.
        if (m_quedasAposEnvio > 0) {
            --m_quedasAposEnvio;
            return CannedResponse::close();
        }
        if (m_silenciosAposEnvio > 0) {
            --m_silenciosAposEnvio;
            return CannedResponse::hang();
        }
    }
    else if (op == QLatin1String("consulta"))
        corpo = consulta(p);
    else if (op == QLatin1String("consultaoffline"))
        corpo = consultaSat(p);
    else if (op == QLatin1String("resolve"))
        corpo = resolve(p);
    else if (op == QLatin1String("descarta"))
        corpo = descarta(p);
    else if (op == QLatin1String("cancela"))
        corpo = cancela(p);
    else if (op == QLatin1String("encerra") || op == QLatin1String("inccond"))
        corpo = evento(p);
    else if (op == QLatin1String("email"))
        corpo = email(p);
    else if (op == QLatin1String("inutiliza"))
        corpo = inutiliza(p);
    else if (op == QLatin1String("xml"))
        corpo = xml(p);
    else if (op == QLatin1String("imprime"))
        corpo = imprime(p);
    else if (op == QLatin1String("printmanager"))
        corpo = printManager(p);
    else if (op == QLatin1String("status"))
        corpo = status(p);
    else if (op == QLatin1String("modo"))
        corpo = modoOuConfiguracao(p);
    else if (op == QLatin1String("exportaxml"))
        corpo = exportaXml(p);
    else if (op == QLatin1String("setachave"))
        corpo = setaChave(p);
    // Refusals and results alike leave as HTTP 200 with this content type; the outcome is in the
    // body.
    CannedResponse resposta = texto(200, corpo);
    resposta.contentType = "text/html; charset=utf-8";
    return resposta;
}

// Turns an outcome into a reply of its own, or returns nothing for those that change a document
// instead, which are left to aplica. The caller then carries on with normal processing.
std::optional<CannedResponse> GerenciadorDocumentosStandin::respostaDeFalha(const DesfechoGerenciador &d) const
{
    switch (d.tipo) {
    case DesfechoGerenciador::Tipo::Excecao:
        return texto(200, excecao(d.codigo, d.motivo));
    // Only code 109 gets the text without a forecast. Any other code gets the short-term one, with
    // the code itself sent as scripted.
    case DesfechoGerenciador::Tipo::Paralisado:
        return texto(200, (d.codigo + m_delimitador +
                           (d.codigo == QLatin1String("109") ? QStringLiteral("Servico Paralisado sem Previsao")
                                                             : QStringLiteral("Servico Paralisado Momentaneamente (curto prazo)")))
                              .toUtf8());
    // The answer starts with the delimiter because the first field, the protocol, is empty. With a
    // bar and code 204 it begins |204|.
    case DesfechoGerenciador::Tipo::Rejeita:
        // The authority's refusal relayed as the event answers it (no protocol), the document unchanged.
        return texto(200, (m_delimitador + d.codigo + m_delimitador + d.motivo).toUtf8());
    case DesfechoGerenciador::Tipo::Indisponivel:
        return texto(503, "serviço indisponível");
    case DesfechoGerenciador::Tipo::Lento:
        return CannedResponse::hang();
    default:
        return std::nullopt;
    }
}

std::optional<CannedResponse> GerenciadorDocumentosStandin::falhaProgramada(const Pedido &p)
{
    const auto responde = [this](const DesfechoGerenciador &d) { return respostaDeFalha(d); };
    const QString caminho = p.requisicao->urlPath().mid(Raiz.size()).toLower();
    auto it = m_porCaminho.find(caminho);
    if (it != m_porCaminho.end()) {
        // Copied before the entry may be erased, since the iterator is no longer valid afterwards.
        // The count goes down even when the outcome has no reply of its own and the request
        // continues.
        const DesfechoGerenciador d = it->desfecho;
        if (it->vezes > 0 && --it->vezes == 0)
            m_porCaminho.erase(it);
        if (auto r = responde(d))
            return r;
    }
    // A key or a company scripted unavailable or slow is so for every request that names it.
    QString chave = p.chave();
    // Queries name the key inside their filter instead of in a field, so it is looked for there
    // too. If the filter repeats the condition, the last value counts.
    if (chave.isEmpty()) {
        const auto c = condicoes(p.valor(QStringLiteral("Filtro")));
        if (c)
            for (const auto &[nome, valor] : *c)
                if (nome == QLatin1String("chave"))
                    chave = valor;
    }
    // The key is looked at before the company. Only the unavailable and slow outcomes are answered
    // here; the others have to reach the operation. A batch carries its keys inside the TX2, so
    // envia makes this check again for each document it reads.
    for (const DesfechoGerenciador *d : {m_porChave.contains(chave) ? &m_porChave[chave] : nullptr, m_porCnpj.contains(p.cnpj) ? &m_porCnpj[p.cnpj] : nullptr})
        if (d && (d->tipo == DesfechoGerenciador::Tipo::Indisponivel || d->tipo == DesfechoGerenciador::Tipo::Lento))
            return responde(*d);
    return std::nullopt;
}

QString GerenciadorDocumentosStandin::novoProtocolo()
{
    // Fifteen digits: 1, the state, the year and a counter of ten. State 35 in a year ending in 30
    // with counter 7 gives 135300000000007. The counter makes the numbers distinct within one
    // server.
    return QStringLiteral("1") + m_uf.right(2) + QDate::currentDate().toString(QStringLiteral("yy")) +
           QString::number(m_proximoProtocolo++).rightJustified(10, QLatin1Char('0'));
}

void GerenciadorDocumentosStandin::autoriza(DocumentoGerenciador &d)
{
    // Overwrites the whole result of the document, so callers that want another date, code or
    // situation set it afterwards. The family must be set before, since the message is built from
    // its name. Clearing the pending count keeps registraConsulta from authorising a second time.
    d.situacao = QStringLiteral("AUTORIZADA");
    d.cstat = QStringLiteral("100");
    d.motivo = QStringLiteral("Autorizado o uso da ") + QString::fromLatin1(dados(d.familia).nome);
    d.protocolo = novoProtocolo();
    d.autorizacao = QDateTime::currentDateTime();
    d.consultasPendentes = 0;
}

std::optional<DesfechoGerenciador> GerenciadorDocumentosStandin::desfechoPara(const DocumentoGerenciador &d) const
{
    // A company's outcome applies to each of its documents that has no outcome of its own, and the
    // empty-key test keeps NFS-e out of the lookup by key.
    if (!d.chave.isEmpty() && m_porChave.contains(d.chave))
        return m_porChave.value(d.chave);
    if (m_porCnpj.contains(d.cnpj))
        return m_porCnpj.value(d.cnpj);
    return std::nullopt;
}

void GerenciadorDocumentosStandin::aplica(DocumentoGerenciador &d, const DesfechoGerenciador &desfecho)
{
    using T = DesfechoGerenciador::Tipo;
    const QString nome = QString::fromLatin1(dados(d.familia).nome);
    switch (desfecho.tipo) {
    case T::Rejeita:
        d.situacao = QStringLiteral("REJEITADA");
        d.cstat = desfecho.codigo;
        d.motivo = desfecho.motivo;
        break;
    // A denial gets a protocol and a date, unlike a rejection.
    case T::Denega:
        d.situacao = QStringLiteral("DENEGADA");
        d.cstat = QStringLiteral("302");
        d.motivo = QStringLiteral("Uso Denegado: Irregularidade fiscal do destinatario");
        d.protocolo = novoProtocolo();
        d.autorizacao = QDateTime::currentDateTime();
        break;
    // The document stays open for the given number of queries, after which registraConsulta
    // authorises it. A count of zero or less authorises at once. A code in the outcome replaces
    // the situation name, and any name but RECEBIDA is reported as 105.
    case T::Processa:
        d.situacao = desfecho.codigo.isEmpty() ? QStringLiteral("RECEBIDA") : desfecho.codigo;
        d.cstat = d.situacao == QLatin1String("RECEBIDA") ? QStringLiteral("103") : QStringLiteral("105");
        d.motivo = d.situacao == QLatin1String("RECEBIDA") ? QStringLiteral("Lote recebido com sucesso") : QStringLiteral("Lote em processamento");
        d.consultasPendentes = desfecho.consultas;
        if (d.consultasPendentes <= 0)
            autoriza(d);
        break;
    case T::RegistraFsda:
        d.situacao = QStringLiteral("REGISTRADA");
        d.cstat = QStringLiteral("999");
        d.motivo = d.familia == FamiliaDocumento::MDFe ? QStringLiteral("MDF-e registrado em CONTINGÊNCIA")
                                                         : nome + QStringLiteral(" registrada em contingencia FS-DA");
        break;
    case T::RegistraEpec:
        d.situacao = QStringLiteral("REGISTRADA");
        d.cstat = QStringLiteral("124");
        d.motivo = QStringLiteral("Evento EPEC RECEBIDO pelo Sistema de Registro de Eventos");
        break;
    // An authorisation may carry its own code and message. They are written after autoriza, which
    // would otherwise put 100 back; the situation remains AUTORIZADA.
    default:
        autoriza(d);
        if (!desfecho.codigo.isEmpty()) {
            d.cstat = desfecho.codigo;
            d.motivo = desfecho.motivo;
        }
        break;
    }
}

void GerenciadorDocumentosStandin::registraConsulta(DocumentoGerenciador &d)
{
    // With a count of 1 the first query still shows RECEBIDA, this call then authorises the
    // document, and the second query shows AUTORIZADA. At zero nothing happens, so repeated
    // queries do not issue new protocols.
    if (d.consultasPendentes > 0 && --d.consultasPendentes == 0)
        autoriza(d);
}

// Builds a document from one TX2 block without storing it. When it returns nothing, erro holds the
// message for the client, so each failing path must fill it first. NFS-e and SAT return from
// inside the switch; the other families go on to the common key checks at the end.
std::optional<DocumentoGerenciador> GerenciadorDocumentosStandin::documentoDoTx2(FamiliaDocumento familia, const LoteTx2 &lote, const BlocoTx2 &b,
                                                                              const QString &cnpjCookie, QString *erro)
{
    DocumentoGerenciador d;
    d.familia = familia;
    // Takes the first of the names that is present, even if its value is empty, so the order of
    // the names is their priority.
    const auto primeiro = [&b](std::initializer_list<const char *> nomes) {
        for (const char *n : nomes)
            if (b.tem(QLatin1String(n)))
                return b.valor(QLatin1String(n));
        return QString();
    };
    const QString modeloFamilia = QString::fromLatin1(dados(familia).modelo);
    switch (familia) {
    case FamiliaDocumento::NFe:
    case FamiliaDocumento::NFCe:
        d.chave = soDigitos(primeiro({"ID_A03", "Id"}));
        d.numero = primeiro({"nNF_B08"});
        d.serie = primeiro({"serie_B07"});
        d.modelo = primeiro({"mod_B06"});
        d.cnpj = soDigitos(primeiro({"CNPJ_C02"}));
        d.total = primeiro({"vNF_W16"});
        d.email = primeiro({"EmailDestinatario", "emaildestinatario"});
        if (d.chave.isEmpty() && !d.numero.isEmpty()) {
            // Without the key the manager makes it from the document's fields.
            const QDate emissao = QDate::fromString(primeiro({"dhEmi_B09", "dEmi_B09"}).left(10), QStringLiteral("yyyy-MM-dd"));
            // Without a valid date there is no year and month for the key, so the document is
            // refused here with its own message rather than later as an invalid key.
            if (!emissao.isValid()) {
                *erro = QStringLiteral("Data de emissão (dhEmi_B09) inválida ou não informada.");
                return std::nullopt;
            }
            // Missing fields get defaults: the family's model, emission type 1 and, as an empty
            // number converts to zero, code 00000000. The result still passes through the checks
            // below, which catch a CNPJ or state that does not fit.
            d.chave = montaChave(primeiro({"cUF_B02"}), emissao.toString(QStringLiteral("yyMM")), d.cnpj,
                                 d.modelo.isEmpty() ? modeloFamilia : d.modelo, d.serie.toInt(), d.numero.toLongLong(),
                                 primeiro({"tpEmis_B22"}).isEmpty() ? 1 : primeiro({"tpEmis_B22"}).toInt(), primeiro({"cNF_B03"}).toLongLong());
        }
        break;
    case FamiliaDocumento::CTe:
        d.chave = soDigitos(primeiro({"id_3", "Id"}));
        d.numero = primeiro({"nCT_12"});
        d.serie = primeiro({"serie_11"});
        d.email = primeiro({"emaildestinatario"});
        break;
    case FamiliaDocumento::MDFe:
        d.chave = soDigitos(primeiro({"id_3", "Id"}));
        d.numero = primeiro({"nMDF_10"});
        d.serie = primeiro({"serie_9"});
        break;
    // These documents are known by RPS number, series, integration id or handle and have no access
    // key. The early return is needed because the key checks after the switch would refuse each of
    // them.
    case FamiliaDocumento::NFSe:
        d.numero = primeiro({"NumeroRps", "Numerort"});
        d.serie = primeiro({"SerieRps", "codigoseriert"});
        d.idIntegracao = primeiro({"idIntegracao"});
        d.cnpj = soDigitos(primeiro({"CpfCnpjPrestador", "CnpjPrestador"}));
        if (d.cnpj.isEmpty())
            d.cnpj = cnpjCookie;
        d.total = primeiro({"ValorServicos"});
        if (d.numero.isEmpty()) {
            *erro = QStringLiteral("Número do RPS (NumeroRps) não informado.");
            return std::nullopt;
        }
        if (d.idIntegracao.isEmpty())
            d.idIntegracao = QString::number(m_proximoHandle);
        return d;
    case FamiliaDocumento::SAT: {
        d.idIntegracao = lote.valorCabecalho(QStringLiteral("IdIntegracao"));
        d.cnpj = soDigitos(primeiro({"CNPJ_C02"}));
        if (d.idIntegracao.isEmpty() || d.cnpj.isEmpty()) {
            *erro = QStringLiteral("IdIntegracao e CNPJ_C02 são obrigatórios no CF-e.");
            return std::nullopt;
        }
        // The number is used up as soon as the coupon is read, so a coupon refused afterwards by a
        // scripted exception leaves a gap in the sequence.
        const qint64 numero = m_proximoCupom++;
        d.numero = QString::number(numero);
        d.serie = QStringLiteral("900000001");
        d.modelo = modeloFamilia;
        // The CF-e key: state, year-month, CNPJ, model 59, the SAT's series (9 digits), the coupon number
        // (6) and a code (6), with its check digit.
        const QString base = m_uf.right(2) + QDate::currentDate().toString(QStringLiteral("yyMM")) + d.cnpj.rightJustified(14, QLatin1Char('0')) +
                             QStringLiteral("59") + d.serie + QString::number(numero).rightJustified(6, QLatin1Char('0')) +
                             QString::number(100000 + numero).right(6);
        // montaChave is used here only for its check digit. The 43 characters are cut at the NF-e
        // positions, which do not match the SAT fields, and the padding puts back the zeros that
        // the integers drop. For coupon 1, positions 25 to 33 read 000001000, become 1000 and are
        // written as 000001000 again.
        d.chave = montaChave(base.left(2), base.mid(2, 4), base.mid(6, 14), base.mid(20, 2), base.mid(22, 3).toInt(), base.mid(25, 9).toLongLong(),
                             base.mid(34, 1).toInt(), base.mid(35, 8).toLongLong());
        // The total is the sum of the payment blocks nested in the document.
        double total = 0;
        for (const BlocoTx2 &pagamento : b.blocos)
            total += pagamento.valor(QStringLiteral("vMP_WA04")).toDouble();
        d.total = QString::number(total, 'f', 2);
        return d;
    }
    }
    // From here on the key rules: whether the batch supplied it or it was built above, it must be
    // well formed and of the family's model.
    if (d.chave.isEmpty()) {
        *erro = QStringLiteral("Chave de acesso não informada no TX2.");
        return std::nullopt;
    }
    if (!chaveValida(d.chave)) {
        *erro = QStringLiteral("Chave de acesso inválida: %1").arg(d.chave);
        return std::nullopt;
    }
    // A key of model 55 is let through for NFC-e, so such a document keeps the NFC-e family while
    // its model becomes 55 below.
    if (d.chave.mid(20, 2) != modeloFamilia && !(familia == FamiliaDocumento::NFCe && d.chave.mid(20, 2) == QLatin1String("55"))) {
        *erro = QStringLiteral("O modelo %1 da chave não é de %2.").arg(d.chave.mid(20, 2), QString::fromLatin1(dados(familia).nome));
        return std::nullopt;
    }
    // The model in the key replaces the one in the fields. Company, number and series are filled
    // from the key only where the block left them empty, with the zeros removed: 000000123 gives
    // 123.
    d.modelo = d.chave.mid(20, 2);
    if (d.cnpj.isEmpty())
        d.cnpj = d.chave.mid(6, 14);
    if (d.numero.isEmpty())
        d.numero = QString::number(d.chave.mid(25, 9).toLongLong());
    if (d.serie.isEmpty())
        d.serie = QString::number(d.chave.mid(22, 3).toInt());
    return d;
}

// The line's shape depends on the family, and clients read it by position: four fields for NFS-e,
// three for an MDF-e registered in contingency, five for the rest.
QString GerenciadorDocumentosStandin::linhaEnvio(const DocumentoGerenciador &d) const
{
    const QString &s = m_delimitador;
    if (d.familia == FamiliaDocumento::NFSe)
        return QString::number(d.handle) + s + d.idIntegracao + s + d.numero + s + d.serie;
    // An MDF-e registered in contingency names its key first, as the manager answers it.
    if (d.familia == FamiliaDocumento::MDFe && d.cstat == QLatin1String("999"))
        return d.chave + s + d.cstat + s + d.motivo;
    return d.lote + s + d.chave + s + d.situacao + s + d.cstat + s + d.motivo;
}

// Works in two passes. The first reads and checks the whole batch and can refuse it with a single
// exception; the second decides, stores and answers document by document, one line each. A check
// that must reject the batch as a unit belongs before the second loop.
QByteArray GerenciadorDocumentosStandin::envia(const Pedido &p)
{
    // The certificate of the logged-in company comes first, so an expired one hides every other
    // problem of the batch.
    const QString vencido = certificadoVencido(p.cnpj);
    if (!vencido.isEmpty())
        return excecao(QStringLiteral("EspdManCertificadoException"), vencido);
    // The batch comes as the URL-encoded form field "arquivo", and nothing else is read as one.
    if (const QString problema = problemaDoArquivo(p.requisicao->body); !problema.isEmpty())
        return excecao(QStringLiteral("EspdManTx2Exception"), problema);
    const QString tx2 = p.valor(QStringLiteral("arquivo"));
    // The synchronisation of the documents addressed to the company is a one-line batch of its own.
    if (p.familia == FamiliaDocumento::NFe && tx2.trimmed().compare(QLatin1String("Documento=dfe"), Qt::CaseInsensitive) == 0)
        return m_respostaSincronizacao.isEmpty() ? (QStringLiteral("137") + m_delimitador + QStringLiteral("Sincronismo OK") + m_delimitador).toUtf8()
                                                 : m_respostaSincronizacao;
    QString erro;
    const auto lote = leLoteTx2(tx2, &erro);
    if (!lote)
        return excecao(QStringLiteral("EspdManTx2Exception"), erro);
    // The number is looked for in two header fields and then in the first document, and that one
    // number is given to every document of the batch.
    QString numeroLote = lote->valorCabecalho(QStringLiteral("NumLote"));
    if (numeroLote.isNull())
        numeroLote = lote->valorCabecalho(QStringLiteral("idLote"));
    // The MDF-e batch number comes inside each document.
    if (numeroLote.isNull() && !lote->documentos.isEmpty())
        numeroLote = lote->documentos.first().valor(QStringLiteral("idLote"));
    // Every document is read before any is kept: a batch with one bad document is refused whole.
    QList<DocumentoGerenciador> lidos;
    for (const BlocoTx2 &b : lote->documentos) {
        auto d = documentoDoTx2(p.familia, *lote, b, p.cnpj, &erro);
        if (!d)
            return excecao(QStringLiteral("EspdManTx2Exception"), erro);
        const auto programado = desfechoPara(*d);
        if (programado && programado->tipo == DesfechoGerenciador::Tipo::Excecao)
            return excecao(programado->codigo, programado->motivo);
        // Unavailable or slow for this document: the batch fails as a whole and nothing is kept.
        if (programado && (programado->tipo == DesfechoGerenciador::Tipo::Indisponivel || programado->tipo == DesfechoGerenciador::Tipo::Lento)) {
            m_falhaDoEnvio = *programado;
            return QByteArray();
        }
        lidos.append(*d);
    }
    // The NF-e, NFC-e, CT-e and MDF-e as the manager sends them on: converted by the fiscal kit's converters, then each
    // checked against the national schema and against its key; what the authority would refuse is kept rejected.
    std::map<QString, DocumentoConferido> conferidas;
    // The result is a map by access key, filled for NF-e, NFC-e, CT-e and MDF-e. For NFS-e, or
    // with the check off, it stays empty and the second loop finds nothing for any document, so
    // neither rejection nor signing takes place.
    if (m_confereConteudo) {
        // The company logged in signs: its certificate's company must issue every document.
        ContextoConferencia contexto;
        contexto.cnpjEmpresa = p.cnpj;
        contexto.instante = m_instante;
        // Tells the check which keys are already settled in this family. Documents still open are
        // left out, as they may be sent again.
        for (const DocumentoGerenciador &o : std::as_const(m_documentos))
            if (o.familia == p.familia && situacaoFinal(o.situacao) && o.situacao != QLatin1String("INUTILIZADA"))
                contexto.chavesAutorizadas.push_back(o.chave);
        try {
            if (p.familia == FamiliaDocumento::NFe || p.familia == FamiliaDocumento::NFCe) {
                QStringList chaves;
                // The keys are handed over in the order of the documents read, because
                // documentoDoTx2 may have built a key that the TX2 text does not contain.
                for (const DocumentoGerenciador &d : std::as_const(lidos))
                    chaves << d.chave;
                conferidas = conferirLoteNFe(tx2, chaves, *m_esquemas, contexto);
            } else if (p.familia == FamiliaDocumento::CTe) {
                conferidas = conferirLoteCTe(tx2, *m_esquemas, contexto);
            } else if (p.familia == FamiliaDocumento::MDFe) {
                conferidas = conferirLoteMDFe(tx2, *m_esquemas, contexto);
            }
        } catch (const fiscal::ConversaoTx2Error &e) {
            // A text that cannot be converted refuses the whole batch. Nothing has been stored at
            // this point.
            return excecao(QStringLiteral("EspdManTx2Exception"), e.message());
        }
    }
    const QString modoAtual = m_modos.value(int(p.familia));
    QStringList linhas;
    for (DocumentoGerenciador d : lidos) {
        d.lote = numeroLote;
        d.tx2 = tx2;
        if (p.familia == FamiliaDocumento::NFSe) {
            // Without an access key, company, RPS number and series together identify the note.
            // The refusal is one line of the answer, and the remaining notes are still processed.
            const bool existe = std::any_of(m_documentos.cbegin(), m_documentos.cend(), [&](const DocumentoGerenciador &o) {
                return o.familia == FamiliaDocumento::NFSe && o.cnpj == d.cnpj && o.numero == d.numero && o.serie == d.serie;
            });
            if (existe) {
                linhas << QString::fromUtf8(excecao(QStringLiteral("EspdManNFSeJaExiste"),
                                                    QStringLiteral("Já existe uma NFS-e com rps(%1) e série(%2).").arg(d.numero, d.serie)));
                continue;
            }
        }
        // A document the manager already holds: a final one stays; one still open is replaced.
        qint64 handle = 0;
        // Zero stands for no document found, so a real handle must never be zero. Documents stored
        // earlier in this same loop are seen too, which is how a key repeated within one batch is
        // noticed.
        for (const DocumentoGerenciador &o : std::as_const(m_documentos))
            if (!d.chave.isEmpty() && o.chave == d.chave)
                handle = o.handle;
        if (handle && situacaoFinal(m_documentos[handle].situacao)) {
            // The line carries the batch number of the stored document, not that of the new send,
            // and the stored document is left as it was.
            const DocumentoGerenciador &o = m_documentos[handle];
            linhas << o.lote + m_delimitador + o.chave + m_delimitador + QStringLiteral("REJEITADA") + m_delimitador + QStringLiteral("204") +
                          m_delimitador + QStringLiteral("Rejeicao: Duplicidade de ") + QString::fromLatin1(dados(d.familia).nome);
            continue;
        }
        // A replaced document keeps its handle, so a handle the client noted on the first send
        // still leads to it, and the insertion below overwrites the entry instead of adding one.
        d.handle = handle ? handle : m_proximoHandle++;
        // Both ends of the range count: with 10 to 20 disabled, 20 is refused and 21 passes.
        // Series are compared as numbers so that 001 and 1 are the same.
        const bool inutilizado = std::any_of(m_inutilizacoes.cbegin(), m_inutilizacoes.cend(), [&](const InutilizacaoGerenciador &i) {
            return i.familia == d.familia && i.cnpj == d.cnpj && i.serie.toInt() == d.serie.toInt() && d.numero.toLongLong() >= i.inicio &&
                   d.numero.toLongLong() <= i.fim;
        });
        const auto programado = desfechoPara(d);
        const auto conferida = conferidas.find(d.chave);
        // Signed only when the check found no reason to reject and produced an XML. The Id prefix
        // differs by family and must equal the one in the document, as the signature refers to it.
        if (conferida != conferidas.end() && !conferida->second.rejeicao && !conferida->second.xml.isEmpty()) {
            // What goes to the authority: the document built from the TX2, signed with the company's certificate.
            try {
                const QString prefixo = d.familia == FamiliaDocumento::CTe ? QStringLiteral("CTe") : d.familia == FamiliaDocumento::MDFe ? QStringLiteral("MDFe") : QStringLiteral("NFe");
                d.xmlAssinado = semDeclaracao(fiscal::AssinarXml(conferida->second.xml, prefixo + d.chave, certificadoDaEmpresa(d.chave.mid(6, 14))));
            } catch (const core::Error &e) {
                return excecao(QStringLiteral("EspdManCertificadoException"), e.message());
            }
        }
        // The order of these branches is the priority: a content rejection, then a disabled
        // number, then the scripted outcome, then the mode, and authorisation if nothing else
        // applies. A document scripted to be authorised is therefore still refused with 206 when
        // its number was disabled. ignoraModo lets a batch pass over the mode branches only.
        if (conferida != conferidas.end() && conferida->second.rejeicao)
            aplica(d, DesfechoGerenciador::rejeita(conferida->second.rejeicao->cstat, conferida->second.rejeicao->motivo));
        else if (inutilizado)
            aplica(d, DesfechoGerenciador::rejeita(QStringLiteral("206"), QStringLiteral("Rejeicao: Numero ja inutilizado na Base de dados da SEFAZ")));
        else if (programado)
            aplica(d, *programado);
        else if (!lote->ignoraModo() && (modoAtual == QLatin1String("FSDA") || modoAtual == QLatin1String("CONTINGENCIA")))
            aplica(d, DesfechoGerenciador::fsda());
        else if (!lote->ignoraModo() && (modoAtual == QLatin1String("EPEC") || modoAtual == QLatin1String("DPEC")))
            aplica(d, DesfechoGerenciador::epec());
        else if (!lote->ignoraModo() && modoAtual == QLatin1String("OFFLINE")) {
            // Written out here because aplica has no case for it. No protocol is given, as the
            // document has not been authorised.
            d.situacao = QStringLiteral("REGISTRADA");
            d.cstat = QStringLiteral("999");
            d.motivo = QStringLiteral("NFC-e emitida em contingencia OFFLINE");
        } else
            autoriza(d);
        // Stored inside the loop, before the next document is examined, since the duplicate tests
        // above rely on it.
        m_documentos.insert(d.handle, d);
        linhas << linhaEnvio(d);
    }
    return linhas.join(QStringLiteral("\r\n")).toUtf8();
}

QByteArray GerenciadorDocumentosStandin::enviaSat(const Pedido &p)
{
    // The SAT manager receives the whole TX2 percent-encoded, blanks as "+".
    QByteArray corpo = p.requisicao->body;
    // Must come before the percent decoding: afterwards a plus sign that was sent as %2B could not
    // be told from one that stands for a blank.
    corpo.replace('+', ' ');
    const QString tx2 = QUrl::fromPercentEncoding(corpo);
    QString erro;
    const auto lote = leLoteTx2(tx2, &erro);
    if (!lote)
        return excecao(QStringLiteral("EspdManTx2Exception"), erro);
    // Exactly one is required, which also makes the call to first() below valid: an empty batch is
    // refused here.
    if (lote->documentos.size() != 1)
        return excecao(QStringLiteral("EspdManTx2Exception"), QStringLiteral("O SAT recebe um CF-e por vez."));
    auto d = documentoDoTx2(FamiliaDocumento::SAT, *lote, lote->documentos.first(), p.cnpj, &erro);
    if (!d)
        return excecao(QStringLiteral("EspdManTx2Exception"), erro);
    d->tx2 = tx2;
    d->handle = m_proximoHandle++;
    const auto programado = desfechoPara(*d);
    if (programado && programado->tipo == DesfechoGerenciador::Tipo::Excecao)
        return excecao(programado->codigo, programado->motivo);
    // Only an exception or a rejection changes the result of a coupon. With any other scripted
    // outcome it is authorised at once, as this path has no pending state.
    if (programado && programado->tipo == DesfechoGerenciador::Tipo::Rejeita) {
        d->situacao = QStringLiteral("REJEITADA");
        d->cstat = programado->codigo;
        d->motivo = programado->motivo;
    } else {
        // autoriza sets code 100 and its message, so the SAT's own code and text are written after
        // it.
        autoriza(*d);
        d->cstat = QStringLiteral("06000");
        d->motivo = QStringLiteral("Emitido com sucesso");
    }
    m_documentos.insert(d->handle, *d);
    const QString &s = m_delimitador;
    // A rejected coupon has no protocol, so its line starts with the delimiter. The client finds
    // the fields at the same positions in both cases.
    return (d->protocolo + s + d->chave + s + d->cstat + s + d->motivo).toUtf8();
}

QByteArray GerenciadorDocumentosStandin::consultaSat(const Pedido &p)
{
    // The coupon is found by its integration id alone; other conditions in the filter are ignored.
    // Without an id nothing matches, and the answer is the not-found sentence.
    const auto c = condicoes(p.valor(QStringLiteral("filtro")));
    QString id;
    if (c)
        for (const auto &[nome, valor] : *c)
            if (nome == QLatin1String("idintegracao"))
                id = valor;
    for (const DocumentoGerenciador &d : std::as_const(m_documentos)) {
        if (d.familia != FamiliaDocumento::SAT || id.isEmpty() || d.idIntegracao != id)
            continue;
        const bool cancelado = d.situacao == QLatin1String("CANCELADA");
        // Date and time belong to the event being reported: the cancellation's for a cancelled
        // coupon, otherwise the authorisation's.
        const QDateTime quando = cancelado ? d.cancelamento : d.autorizacao;
        const QString &s = m_delimitador;
        // key, integration id, SAT code, authority code, date, time, number, SAT series, total, description
        return (d.chave + s + d.idIntegracao + s + (cancelado ? QStringLiteral("07000") : d.cstat) + s +
                (cancelado ? QStringLiteral("101") : QStringLiteral("100")) + s + quando.toString(QStringLiteral("yyyy-MM-dd")) + s +
                quando.toString(QStringLiteral("HH:mm:ss")) + s + d.numero + s + d.serie + s + d.total + s +
                (cancelado ? QStringLiteral("Cupom cancelado") : d.motivo))
            .toUtf8();
    }
    return "Nenhum registro foi encontrado";
}

// Shared by consulta for its filter and its output columns. An empty result is a valid value, such
// as the protocol of a rejected document, so conhecido alone tells whether the field name exists.
// Names are trimmed and compared in lower case, and several of them are synonyms.
QString GerenciadorDocumentosStandin::valorCampo(const DocumentoGerenciador &d, const QString &campo, bool *conhecido) const
{
    *conhecido = true;
    const QString c = campo.trimmed().toLower();
    if (c == QLatin1String("nprotenvio") || c == QLatin1String("nprotocolo") || c == QLatin1String("protocolo"))
        return d.protocolo;
    if (c == QLatin1String("chave"))
        return d.chave;
    if (c == QLatin1String("cstat"))
        return d.cstat;
    if (c == QLatin1String("xmotivo") || c == QLatin1String("motivo"))
        return d.motivo;
    if (c == QLatin1String("situacao"))
        return d.situacao;
    if (c == QLatin1String("envemail"))
        return d.emailEnviado ? QStringLiteral("1") : QStringLiteral("0");
    if (c == QLatin1String("email") || c == QLatin1String("emailtomador"))
        return d.email;
    if (c == QLatin1String("dtcancelamento"))
        return data(d.cancelamento);
    if (c == QLatin1String("dtautorizacao"))
        return data(d.autorizacao);
    if (c == QLatin1String("nnf") || c == QLatin1String("numero") || c == QLatin1String("nct") || c == QLatin1String("nmdf") || c == QLatin1String("nrps"))
        return d.numero;
    if (c == QLatin1String("serie"))
        return d.serie;
    if (c == QLatin1String("nprotcanc"))
        return d.protocoloCancelamento;
    if (c == QLatin1String("dtencerramento"))
        return data(d.encerramento);
    if (c == QLatin1String("nprotenc"))
        return d.protocoloEncerramento;
    if (c == QLatin1String("nlote") || c == QLatin1String("lote"))
        return d.lote;
    if (c == QLatin1String("handle"))
        return QString::number(d.handle);
    if (c == QLatin1String("idintegracao"))
        return d.idIntegracao;
    if (c == QLatin1String("cnpj"))
        return d.cnpj;
    if (c == QLatin1String("modelo"))
        return d.modelo;
    if (c == QLatin1String("xmldestinatario") || c == QLatin1String("xmlcteautorizado") || c == QLatin1String("xml")) {
        // The XML is offered only once the document has reached one of these situations. Before
        // that the field is known but empty, so a client asking for it does not get an exception.
        const bool temXml = d.situacao == QLatin1String("AUTORIZADA") || d.situacao == QLatin1String("CANCELADA") ||
                            d.situacao == QLatin1String("ENCERRADA") || d.situacao == QLatin1String("DENEGADA");
        return temXml ? CdataAbre + xmlAutorizado(d) + CdataFecha : QString();
    }
    if (c == QLatin1String("xmlcancdestinatario") || c == QLatin1String("xmlctecancelamento"))
        return d.situacao == QLatin1String("CANCELADA") ? CdataAbre + xmlCancelamento(d) + CdataFecha : QString();
    *conhecido = false;
    return QString();
}

// Selects, orders, cuts the page, builds the lines and only then counts the query. Both the field
// list and the filter are required, so a request without a filter is refused instead of returning
// every document.
QByteArray GerenciadorDocumentosStandin::consulta(const Pedido &p)
{
    const QStringList campos = p.valor(QStringLiteral("Campos")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (campos.isEmpty())
        return excecao(QStringLiteral("EspdManException"), QStringLiteral("Parâmetro Campos não informado."));
    const auto filtro = condicoes(p.valor(QStringLiteral("Filtro")));
    if (!filtro || filtro->isEmpty())
        return excecao(QStringLiteral("EspdManException"), QStringLiteral("Filtro inválido: %1").arg(p.valor(QStringLiteral("Filtro"))));
    static const QStringList Filtraveis = {QStringLiteral("lote"), QStringLiteral("chave"), QStringLiteral("situacao"), QStringLiteral("handle"),
                                           QStringLiteral("idintegracao"), QStringLiteral("cnpj"), QStringLiteral("nrps"), QStringLiteral("serie")};
    // Pointers to the stored documents, so that registraConsulta can change them at the end. They
    // hold as long as nothing is added to or removed from m_documentos in this method.
    QList<DocumentoGerenciador *> achados;
    for (DocumentoGerenciador &d : m_documentos) {
        if (d.familia != p.familia)
            continue;
        bool atende = true;
        // The conditions are joined by and, each one an equality without regard to case. A name
        // outside the list is refused even if valorCampo knows it.
        for (const auto &[nome, valor] : *filtro) {
            if (!Filtraveis.contains(nome))
                return excecao(QStringLiteral("EspdManException"), QStringLiteral("Campo de filtro desconhecido: %1").arg(nome));
            bool conhecido = false;
            const QString campo = nome == QLatin1String("nrps") ? QStringLiteral("numero") : nome;
            if (valorCampo(d, campo, &conhecido).compare(valor, Qt::CaseInsensitive) != 0)
                atende = false;
        }
        if (atende)
            achados.append(&d);
    }
    // Reversing gives descending handles because the documents are visited in ascending order of
    // handle. Any other ordering text leaves them ascending.
    if (p.valor(QStringLiteral("Ordem")).trimmed().toLower() == QLatin1String("handle desc"))
        std::reverse(achados.begin(), achados.end());
    // Paging follows the ordering. With five found, Inicio 2 and Limite 2 return the third and
    // fourth. A start past the end gives an empty page, and a limit that is missing, zero or
    // negative means no limit.
    const qsizetype inicio = std::max(0, p.valor(QStringLiteral("Inicio")).toInt());
    achados = achados.mid(std::min(inicio, achados.size()));
    if (const int limite = p.valor(QStringLiteral("Limite")).toInt(); limite > 0)
        achados = achados.mid(0, limite);
    QStringList linhas;
    for (DocumentoGerenciador *d : achados) {
        QStringList valores;
        for (const QString &campo : campos) {
            bool conhecido = false;
            valores << valorCampo(*d, campo, &conhecido);
            // One unknown column refuses the whole query. As this happens before the count below,
            // such a request does not bring a pending document closer to authorisation.
            if (!conhecido)
                return excecao(QStringLiteral("EspdManException"), QStringLiteral("Campo desconhecido: %1").arg(campo.trimmed()));
        }
        linhas << valores.join(m_delimitador);
    }
    // Done after all lines are built, so the answer shows the situation before this query. Only
    // documents on the returned page are counted.
    for (DocumentoGerenciador *d : achados)
        registraConsulta(*d);
    // An empty result is a sentence for NFS-e and an empty body for the other families.
    if (linhas.isEmpty() && p.familia == FamiliaDocumento::NFSe)
        return "Nenhum registro foi encontrado";
    return linhas.join(QStringLiteral("\r\n")).toUtf8();
}

// Returns a pointer into m_documentos, so changes made through it are kept, or null when nothing
// matches. It must not be used after that entry is removed.
DocumentoGerenciador *GerenciadorDocumentosStandin::documentoDoPedido(const Pedido &p)
{
    const QString chave = p.chave();
    const QString handle = p.valor(QStringLiteral("Handle"));
    for (DocumentoGerenciador &d : m_documentos) {
        if (d.familia != p.familia)
            continue;
        // Handle, integration id, or RPS number with its series each suffice, and the first
        // document that matches any of them is returned. The handle is compared as text, so 07
        // does not find handle 7. The other families are found by access key only.
        if (p.familia == FamiliaDocumento::NFSe) {
            const bool porHandle = !handle.isEmpty() && QString::number(d.handle) == handle.trimmed();
            const bool porId = p.tem(QStringLiteral("IDIntegracao")) && d.idIntegracao == p.valor(QStringLiteral("IDIntegracao"));
            const bool porRps = p.tem(QStringLiteral("NumRPS")) && d.numero == p.valor(QStringLiteral("NumRPS")) &&
                                d.serie == p.valor(QStringLiteral("SerieRPS"));
            if (porHandle || porId || porRps)
                return &d;
        } else if (!chave.isEmpty() && d.chave == chave) {
            return &d;
        }
    }
    return nullptr;
}

} // namespace korva::standins
