/*
 * Builds the CT-e messages for authorisation, key query, events and voided numbers, has them
 * signed where needed and sends them through the base class's chamar. The signed text of each CT-e
 * is kept by access key when it is signed or sent; when the authority's protocol arrives, by
 * authorisation or by a later query, gravarProcessado joins the two into the processed file. A
 * protocol for a CT-e that this object has not signed or sent therefore produces no file.
 * Arguments are checked before the call, with OperacaoFiscalError for a bad one.
 */
#include "platform/fiscal/SpdComponents.h"

#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/fiscal/SefazTransport.h"
#include "platform/fiscal/SpdInternal.h"
#include "platform/fiscal/Tx2CTe.h"

#include <QDateTime>
#include <QRegularExpression>

#include <zlib.h>

namespace korva::fiscal {

using namespace internal;

namespace {

// In these three the last field keeps its default of false, so the data element goes straight into
// the SOAP body and carries the WSDL namespace itself.
const OperacaoWsdl kWsdlAutorizacaoCTe{"http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoSincV4", "cteRecepcao", "cteDadosMsg"};
const OperacaoWsdl kWsdlEventoCTe{"http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoEventoV4", "cteRecepcaoEvento", "cteDadosMsg"};
const OperacaoWsdl kWsdlInutilizacaoCTe{"http://www.portalfiscal.inf.br/cte/wsdl/CteInutilizacao", "cteInutilizacaoCT", "cteDadosMsg"};

// The access key of a CTe element (the Id of its infCte), empty when it has none.
QString chaveDoCTe(const QByteArray &cte)
{
    // Looks at the first 600 bytes alone, where the opening tag of infCte is expected, so a long
    // CT-e costs no more than a short one. The blank required before Id keeps a longer attribute
    // name with that ending from matching.
    static const QRegularExpression id(QStringLiteral("<infCte[^>]*\\sId=\"CTe(%1)\"").arg(QLatin1String(PadraoChaveAcesso)));
    return id.match(QString::fromUtf8(cte.left(600))).captured(1);
}

// The version is repeated on the cteProc around the CT-e; "4.00" stands in when the opening tag
// shows none.
QString versaoDoCTe(const QByteArray &cte)
{
    static const QRegularExpression versao(QStringLiteral("<infCte[^>]*\\sversao=\"([0-9.]+)\""));
    const QString v = versao.match(QString::fromUtf8(cte.left(600))).captured(1);
    return v.isEmpty() ? QStringLiteral("4.00") : v;
}

QByteArray declaracao()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
}

// The message area of the synchronous reception: the CT-e compressed with GZip and encoded in Base64, as the
// service takes it.
QByteArray compactadoBase64(const QByteArray &cte)
{
    // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own:
    // 16 + 15 = 31.
    z_stream zs = {};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw OperacaoFiscalError(QStringLiteral("Não foi possível compactar o CT-e a enviar."));
    // deflateBound gives the largest size the result can have, so one deflate call with Z_FINISH
    // is enough, and a result other than Z_STREAM_END is a failure.
    QByteArray out(qsizetype(deflateBound(&zs, uLong(cte.size()))), Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(cte.constData()));
    zs.avail_in = uInt(cte.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    const int r = deflate(&zs, Z_FINISH);
    out.resize(qsizetype(zs.total_out));
    // Released before the result is checked, so the failure path frees zlib's state too.
    deflateEnd(&zs);
    if (r != Z_STREAM_END)
        throw OperacaoFiscalError(QStringLiteral("Não foi possível compactar o CT-e a enviar."));
    return out.toBase64();
}

} // namespace

// Chooses the mode used to look the address up: "moSVCRS" stays as it is, while "moFSDA" and any
// other mode give "moNormal".
QString TspdCTe::modoServidor() const
{
    // FS-DA, EPEC and NFF have no servers of their own for these services.
    if (ModoOperacao == QLatin1String("moSVCSP") || ModoOperacao == QLatin1String("moSVCRS"))
        return ModoOperacao;
    return QStringLiteral("moNormal");
}

QString TspdCTe::GerarXMLporTX2(const QString &tx2)
{
    return QString::fromUtf8(ConverterTx2CTe(tx2).xml);
}

// The signature refers to infCte by its Id, which is "CTe" followed by the key, so a CT-e without
// a key cannot be signed. Signing the same key again replaces the text kept for it.
QString TspdCTe::AssinarCT(const QString &xml)
{
    const QByteArray cte = semDeclaracao(xml.toUtf8());
    const QString chave = chaveDoCTe(cte);
    if (chave.isEmpty())
        throw OperacaoFiscalError(QStringLiteral("O CT-e a assinar não tem a chave de acesso no Id de infCte."));
    const QByteArray assinado = assinar(cte, QStringLiteral("CTe") + chave);
    m_assinados[chave] = assinado;
    return QString::fromUtf8(assinado);
}

QByteArray TspdCTe::CTeAssinado(const QString &chave) const
{
    const auto it = m_assinados.find(chave.trimmed());
    return it == m_assinados.end() ? QByteArray() : it->second;
}

// Writes a file for cStat 100 and 150 alone. Another status, or a key with no signed text here, is
// passed over without an error, because the caller still returns the whole reply.
void TspdCTe::gravarProcessado(const QByteArray &protCTe) const
{
    const QString chave = primeiroTexto(protCTe, "chCTe");
    const QString cStat = primeiroTexto(protCTe, "cStat");
    if (cStat != QLatin1String("100") && cStat != QLatin1String("150"))
        return;
    const auto it = m_assinados.find(chave);
    if (it == m_assinados.end())
        return;
    // The signed CT-e is inserted byte for byte as kept, since rebuilding it could break its
    // signature.
    const QByteArray proc = declaracao() + "<cteProc xmlns=\"" + kCTe + "\" versao=\"" + u(versaoDoCTe(it->second)) + "\">" + it->second +
                            protCTe + "</cteProc>";
    guardarProcessado(chave + QStringLiteral("-cte.xml"), proc);
}

QString TspdCTe::EnviarCTSincrono(const QString &xml)
{
    // Takes the first CTe element wherever it stands, so a text with a wrapper around it is
    // accepted too.
    const QByteArray cte = ElementoXml(semDeclaracao(xml.toUtf8()), QStringLiteral("CTe"));
    if (cte.isEmpty())
        throw OperacaoFiscalError(QStringLiteral("O texto a enviar não tem nenhum CT-e."));
    const QString chave = chaveDoCTe(cte);
    if (chave.isEmpty())
        throw OperacaoFiscalError(QStringLiteral("O CT-e a enviar não tem a chave de acesso no Id de infCte."));
    if (!cte.contains("<Signature"))
        throw OperacaoFiscalError(QStringLiteral("O CT-e %1 não está assinado.").arg(chave));
    // Resolved before the CT-e is recorded, so an invalid UF leaves m_assinados unchanged.
    const QString uf = ufDoComponente(UF);
    // Kept before the call, because gravarProcessado looks it up when the reply comes. If the call
    // fails, ConsultarCT can still complete the file later.
    m_assinados[chave] = cte;
    // No call is made in this mode. The file stored has the signed CT-e without a protocol; a
    // later authorisation stores the processed one under the same name and replaces it.
    if (ModoOperacao == QLatin1String("moFSDA")) {
        // Issued on security paper: the authority receives it only when the contingency ends, and the DACTE is printed
        // from the signed document now.
        guardarProcessado(chave + QStringLiteral("-cte.xml"), declaracao() + cte);
        // The reply is put together here in the shape of a retCTe, so the caller reads it like one
        // from the service. The clock is converted to UTC-3, and the ISO format writes the
        // "-03:00" at its end.
        const QByteArray agora = u(QDateTime::currentDateTime().toOffsetFromUtc(-3 * 3600).toString(Qt::ISODate));
        const QByteArray motivo = "CT-e REGISTRADA em contingência FS-DA: 999";
        const QByteArray abre = "<tpAmb>" + u(tpAmb()) + "</tpAmb>";
        return QString::fromUtf8(QByteArray("<retCTe xmlns=\"") + kCTe + "\" versao=\"4.00\">" + abre + "<cUF>" + u(CodigoPorUf(uf)) +
                                 "</cUF><verAplic>KORVA-KIT</verAplic><cStat>999</cStat><xMotivo>" + motivo + "</xMotivo><protCTe versao=\"4.00\"><infProt>" +
                                 abre + "<verAplic>KORVA-KIT</verAplic><chCTe>" + u(chave) + "</chCTe><dhRecbto>" + agora +
                                 "</dhRecbto><cStat>999</cStat><xMotivo>" + motivo + "</xMotivo></infProt></protCTe></retCTe>");
    }
    // The message is Base64 text here and not XML; it becomes the content of cteDadosMsg
    // unchanged.
    const QByteArray ret =
        chamar(QStringLiteral("CTe"), ServicoSefaz::Autorizacao, uf, modoServidor(), kWsdlAutorizacaoCTe, compactadoBase64(cte), QStringLiteral("retCTe"));
    for (const QByteArray &prot : ElementosXml(ret, QStringLiteral("protCTe")))
        gravarProcessado(prot);
    return QString::fromUtf8(ret);
}

QString TspdCTe::StatusDoServico()
{
    return statusServico(Leiaute::CTe, modoServidor());
}

QString TspdCTe::ConsultarCT(const QString &chave)
{
    const QString ret = consultarChave(Leiaute::CTe, chave, modoServidor());
    // An authorised CT-e whose signed XML the kit knows gets its processed file, as after the authorisation.
    for (const QByteArray &prot : ElementosXml(ret.toUtf8(), QStringLiteral("protCTe")))
        gravarProcessado(prot);
    return ret;
}

QString TspdCTe::ConsultarDistribuicaoDFe(const QString &uf, const QString &cnpj, const QString &nsu, TipoNSU tipo)
{
    return distribuicao(Leiaute::CTe, uf, cnpj, consultaNsu(nsu, tipo));
}

// Common path of the CT-e events: checks the key and the sequence, builds the event, signs it and
// sends it. The signed event is left in *assinado, which must not be null, for callers that store
// it with the reply.
QByteArray TspdCTe::enviarEventoCTe(const QString &tipo, const QString &chave, const QString &sequencia, const QString &dataHora,
                                    const QByteArray &detalhe, QByteArray *assinado) const
{
    const QString k = chaveValida(chave);
    bool ok = false;
    const int seq = sequencia.trimmed().toInt(&ok);
    if (!ok || seq < 1 || seq > 999)
        throw OperacaoFiscalError(QStringLiteral("Sequência do evento inválida: \"%1\".").arg(sequencia));
    // The state comes from the first two digits of the key and not from the UF property: a key
    // that starts with "35" goes to SP.
    const QString uf = ufDoComponente(UfPorCodigo(k.left(2)));
    // Without a CNPJ property the issuer's is read from the key: after 2 digits of state and 4 of
    // year and month, the 14 characters from position 6.
    const QString cnpj = CNPJ.trimmed().isEmpty() ? k.mid(6, 14) : CNPJ.trimmed();
    // "ID", the 6-digit type, the 44-character key and the sequence in three digits, 55 characters
    // in all; sequence 1 ends in "001". The NF-e events use two digits.
    const QString id = QStringLiteral("ID") + tipo + k + QStringLiteral("%1").arg(seq, 3, 10, QLatin1Char('0'));
    // The zone is passed empty, so the date and time given must carry their own offset; without
    // one dataHoraComFuso throws.
    const QByteArray evento = QByteArray("<eventoCTe xmlns=\"") + kCTe + "\" versao=\"4.00\"><infEvento Id=\"" + u(id) + "\"><cOrgao>" +
                              u(k.left(2)) + "</cOrgao><tpAmb>" + u(tpAmb()) + "</tpAmb>" + documentoInteressado(cnpj) + "<chCTe>" + u(k) +
                              "</chCTe><dhEvento>" + u(dataHoraComFuso(dataHora, QString())) + "</dhEvento><tpEvento>" + u(tipo) +
                              "</tpEvento><nSeqEvento>" + QByteArray::number(seq) + "</nSeqEvento><detEvento versaoEvento=\"4.00\">" + detalhe +
                              "</detEvento></infEvento></eventoCTe>";
    *assinado = assinar(evento, id);
    return chamar(QStringLiteral("CTe"), ServicoSefaz::RecepcaoEvento, uf, modoServidor(), kWsdlEventoCTe, *assinado, QStringLiteral("retEventoCTe"));
}

// The signed event is asked for because the common path requires it; it is not stored here.
QString TspdCTe::EnviarDesacordo(const QString &chave, const QString &dataHora, const QString &observacao, const QString &sequencia)
{
    const QByteArray detalhe = "<evPrestDesacordo><descEvento>Prestação do Serviço em Desacordo</descEvento><indDesacordoOper>1</indDesacordoOper><xObs>" +
                               esc(textoEvento(observacao, "A observação")) + "</xObs></evPrestDesacordo>";
    QByteArray assinado;
    return QString::fromUtf8(enviarEventoCTe(QStringLiteral("610110"), chave, sequencia, dataHora, detalhe, &assinado));
}

QString TspdCTe::CancelarCTEvento(const QString &chave, const QString &protocolo, const QString &sequencia, const QString &dataHora,
                                  const QString &justificativa)
{
    const QString k = chaveValida(chave);
    const QString prot = protocolo.trimmed();
    if (!allDigits(prot, 15))
        throw OperacaoFiscalError(QStringLiteral("Protocolo de autorização inválido: \"%1\" (15 dígitos).").arg(protocolo));
    const QByteArray detalhe = "<evCancCTe><descEvento>Cancelamento</descEvento><nProt>" + u(prot) + "</nProt><xJust>" +
                               esc(textoEvento(justificativa, "A justificativa")) + "</xJust></evCancCTe>";
    QByteArray assinado;
    const QByteArray ret = enviarEventoCTe(QStringLiteral("110111"), k, sequencia, dataHora, detalhe, &assinado);
    const QString cStat = primeiroTexto(ret, "cStat");
    // With one of these three statuses the signed event and its answer are stored together as a
    // procEventoCTe. With any other the caller gets the reply and no file is made.
    if (cStat == QLatin1String("135") || cStat == QLatin1String("134") || cStat == QLatin1String("136"))
        guardarProcessado(k + QStringLiteral("-caneve.xml"),
                      declaracao() + "<procEventoCTe xmlns=\"" + kCTe + "\" versao=\"4.00\">" + assinado + ret + "</procEventoCTe>");
    return QString::fromUtf8(ret);
}

QString TspdCTe::InutilizarCT(const QString &ano, const QString &cnpj, const QString &modelo, const QString &serie, const QString &numeroInicial,
                              const QString &numeroFinal, const QString &justificativa)
{
    const QString m = modelo.trimmed().isEmpty() ? QStringLiteral("57") : modelo.trimmed();
    if (m != QLatin1String("57") && m != QLatin1String("67"))
        throw OperacaoFiscalError(QStringLiteral("Modelo da inutilização inválido: \"%1\" (57 ou 67).").arg(modelo));
    const FaixaInutilizacao f = faixaInutilizacao(ano, cnpj, serie, numeroInicial, numeroFinal);
    const QString uf = ufDoComponente(UF);
    const QString cUF = CodigoPorUf(uf);
    // The Id and the elements below are made from the same checked values, so the two cannot
    // disagree.
    const QString id = f.id(cUF, m);
    // This layout goes out as version 3.00, while the event messages above use 4.00.
    const QByteArray inut = QByteArray("<inutCTe xmlns=\"") + kCTe + "\" versao=\"3.00\"><infInut Id=\"" + u(id) + "\"><tpAmb>" + u(tpAmb()) +
                            "</tpAmb><xServ>INUTILIZAR</xServ><cUF>" + u(cUF) + "</cUF><ano>" + u(f.ano) + "</ano><CNPJ>" + u(f.cnpj) + "</CNPJ><mod>" +
                            u(m) + "</mod><serie>" + QByteArray::number(f.serie) + "</serie><nCTIni>" + QByteArray::number(f.inicial) +
                            "</nCTIni><nCTFin>" + QByteArray::number(f.final) + "</nCTFin><xJust>" +
                            esc(textoEvento(justificativa, "A justificativa")) + "</xJust></infInut></inutCTe>";
    return QString::fromUtf8(
        chamar(QStringLiteral("CTe"), ServicoSefaz::Inutilizacao, uf, modoServidor(), kWsdlInutilizacaoCTe, assinar(inut, id), QStringLiteral("retInutCTe")));
}

} // namespace korva::fiscal
