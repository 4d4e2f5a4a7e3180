// The cargo risk-management port type ISMP as it reaches the wire: the data-contract namespaces, the
// elements of a derived reply in its base's namespace first, only assigned elements written, replies read
// element by element, the two operations whose arguments are not one record, and the proxy's addresses.

#include "platform/core/ModuleSettings.h"
#include "platform/soap/Envelope.h"
#include "platform/soap/SoapErrors.h"
#include "soap_interfaces/ApisulLogProd.h"
#include "soap_interfaces/HttpRio.h"
#include "soap_interfaces/SoapDeclarations.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace korva::soap;
using namespace korva::soap_interfaces;
using korva::core::ModuleSettings;

namespace {

// The Envelope start tag is deliberately left open: an expected request appends its own namespace
// declarations and then closes the tag.
const QString Raiz = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                                    "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                                    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"");
// Tempuri qualifies the operations and their arguments. The others qualify elements inside
// records: M those of a point, C those of a query, R those a derived reply adds and B those it
// inherits.
const QString Tempuri = QStringLiteral("http://tempuri.org/");
const QString M = QStringLiteral("http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo");
const QString C = QStringLiteral("http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo.Chamada");
const QString R = QStringLiteral("http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo.Retorno");
const QString B = QStringLiteral("http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno");

class apisul : public ::testing::Test
{
protected:
    // The interface description and record types used by the tests come from this registration, so
    // it runs before each test body.
    void SetUp() override { registerSoapDeclarations(); }

    // Builds the request without sending it. The arguments are given by position, and their
    // element names come from the operation's description. The operation is dereferenced
    // unchecked, so its name has to exist in the interface.
    static QString request(const QString &operation, std::vector<Value> args)
    {
        const std::shared_ptr<const InterfaceInfo> info = ismpInfo();
        return QString::fromUtf8(Envelope::buildRequest(*info, *info->operation(operation), args));
    }
    // Decodes a complete envelope as if it had been received for the operation. The result carries
    // the decoded value and a report of the elements that were not recognised.
    static CallResult reply(const QString &operation, const QString &body)
    {
        const std::shared_ptr<const InterfaceInfo> info = ismpInfo();
        return Envelope::readResponse(*info, *info->operation(operation), body.toUtf8());
    }
    // A reply envelope around the result element's content, the namespaces given by prefix.
    static QString answer(const QString &operation, const QString &content)
    {
        // The four arguments are substituted in one pass, so a percent sign inside the content is
        // not taken for another placeholder. The operation's name fills four places, the Response
        // and Result tags; prefix a stands for R and b for B.
        return QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                              "<%1Response xmlns=\"http://tempuri.org/\"><%1Result xmlns:a=\"%2\" xmlns:b=\"%3\" "
                              "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">%4</%1Result></%1Response></s:Body></s:Envelope>")
            .arg(operation, R, B, content);
    }
};

TEST_F(apisul, a_query_sends_the_access_code_and_only_the_assigned_elements_in_the_argument_namespace)
{
    ContractPtr busca = newApisulRecord(QStringLiteral("BuscaSMPModeloIntegracao2"));
    // Set in the opposite order to the one expected on the wire, so the check shows that the
    // record's description decides the order and not the calls.
    busca->setInt(QStringLiteral("NumeroSMP"), 5001);
    busca->setInt(QStringLiteral("AnoSMP"), 2026);
    std::vector<Value> args;
    args.push_back(Value::int32(123456));
    // The move hands the record over to the argument list; busca is empty from here on.
    args.push_back(Value::contract(std::move(busca)));
    // IdSMP stays out; AnoSMP goes before NumeroSMP, as the service orders them.
    EXPECT_EQ(request(QStringLiteral("BuscaSMP"), std::move(args)),
        Raiz + QStringLiteral(" xmlns:ns1=\"%1\" xmlns:ns2=\"%2\"><soap:Body><ns1:BuscaSMP><ns1:token>123456</ns1:token>"
                              "<ns1:buscaSMPModeloIntegracao><ns2:AnoSMP>2026</ns2:AnoSMP><ns2:NumeroSMP>5001</ns2:NumeroSMP>"
                              "</ns1:buscaSMPModeloIntegracao></ns1:BuscaSMP></soap:Body></soap:Envelope>")
                   .arg(Tempuri, C));
}

// Whether an element is written depends on its having been assigned, not on its value. The record
// element itself appears even when nothing inside it was assigned.
TEST_F(apisul, a_record_with_nothing_assigned_is_an_empty_element_and_assigned_defaults_are_written)
{
    std::vector<Value> vazio;
    vazio.push_back(Value::int32(1));
    vazio.push_back(Value::contract(newApisulRecord(QStringLiteral("CancelaSMPModeloIntegracao2"))));
    const QString cancela = request(QStringLiteral("CancelaSMP"), std::move(vazio));
    EXPECT_TRUE(cancela.contains(QStringLiteral("<ns1:token>1</ns1:token><ns1:cancelaSMPModeloIntegracao></ns1:cancelaSMPModeloIntegracao></ns1:CancelaSMP>")))
        << cancela.toStdString();

    ContractPtr smp = newApisulRecord(QStringLiteral("SMPModeloIntegracao2"));
    // Zero and an empty text look the same as values never set, but assigning them marks the
    // members as specified: the first is written as 0, the second as an empty element.
    smp->setInt(QStringLiteral("NumeroSMP"), 0);
    smp->setString(QStringLiteral("Observacao"), QString());
    std::vector<Value> args;
    args.push_back(Value::int32(1));
    args.push_back(Value::contract(std::move(smp)));
    const QString insere = request(QStringLiteral("InsereSMP"), std::move(args));
    EXPECT_TRUE(insere.contains(QStringLiteral("<ns1:smp><ns2:NumeroSMP>0</ns2:NumeroSMP><ns2:Observacao/></ns1:smp>")))
        << insere.toStdString();
}

TEST_F(apisul, documents_nest_to_any_depth_and_a_list_names_its_items_by_the_item_type)
{
    ContractPtr ponto = newApisulRecord(QStringLiteral("SMPPontoModeloIntegracao2"));
    // A borrowed pointer to the newest document; the tree under ponto owns it, so it is not to be
    // deleted and serves only while the tree is being built.
    Contract *nivel = &ponto->list(QStringLiteral("Documentos")).appendContract();
    for (int i = 1; i <= 3; ++i) {
        nivel->setString(QStringLiteral("Documento"), QStringLiteral("NF%1").arg(i));
        // Steps down one level, but not after the third document, where touching the list might
        // add an empty one. The result is NF1 holding NF2, which holds NF3.
        if (i < 3)
            nivel = &nivel->list(QStringLiteral("ListDocumentoSMP")).appendContract();
    }
    // The list type supplies the element name of its items: a record created as
    // SMPPontoModeloIntegracao2 is written as SMPPontoModeloIntegracao, without the final 2.
    Array pontos(apisulListType(QStringLiteral("ArrayOfSMPPontoModeloIntegracao")));
    pontos.append(Value::contract(std::move(ponto)));
    std::vector<Value> args;
    args.push_back(Value::int32(7));
    args.push_back(Value::array(std::move(pontos)));
    // The SMP's id is passed as a 64-bit value, unlike the 32-bit access code in first place.
    args.push_back(Value::int64(90001));
    // The points go first, then the SMP's id; items are named after their type.
    EXPECT_TRUE(request(QStringLiteral("InserePontoSMP"), std::move(args))
                    .contains(QStringLiteral(
                        "<ns1:InserePontoSMP><ns1:token>7</ns1:token><ns1:listPontoSMP><ns2:SMPPontoModeloIntegracao>"
                        "<ns2:Documentos><ns2:SMPPontoDocumentoSMPModeloIntegracao><ns2:Documento>NF1</ns2:Documento>"
                        "<ns2:ListDocumentoSMP><ns2:SMPPontoDocumentoSMPModeloIntegracao><ns2:Documento>NF2</ns2:Documento>"
                        "<ns2:ListDocumentoSMP><ns2:SMPPontoDocumentoSMPModeloIntegracao><ns2:Documento>NF3</ns2:Documento>"
                        "</ns2:SMPPontoDocumentoSMPModeloIntegracao></ns2:ListDocumentoSMP>"
                        "</ns2:SMPPontoDocumentoSMPModeloIntegracao></ns2:ListDocumentoSMP>"
                        "</ns2:SMPPontoDocumentoSMPModeloIntegracao></ns2:Documentos></ns2:SMPPontoModeloIntegracao>"
                        "</ns1:listPontoSMP><ns1:idSMP>90001</ns1:idSMP></ns1:InserePontoSMP>")));

    // An operation with no argument beyond the access code: nothing follows the token element.
    std::vector<Value> lista;
    lista.push_back(Value::int32(7));
    EXPECT_TRUE(request(QStringLiteral("BuscaListaSMP"), std::move(lista))
                    .contains(QStringLiteral("<ns1:BuscaListaSMP><ns1:token>7</ns1:token></ns1:BuscaListaSMP>")));
}

TEST_F(apisul, a_reply_reads_the_inherited_elements_in_the_base_namespace_and_marks_what_was_present)
{
    // The errors arrive as nil, the warnings as an empty element and the successes with one
    // message, so three forms of the same list type are read in one reply.
    CallResult r = reply(QStringLiteral("InsereSMP"),
        answer(QStringLiteral("InsereSMP"),
            QStringLiteral("<b:MensagensErro i:nil=\"true\"/><b:TransacaoOk>true</b:TransacaoOk>"
                           "<b:MensagensAviso/><b:MensagensSucesso><b:RetornoMensagem><b:Codigo>1</b:Codigo>"
                           "<b:Mensagem>SMP inserida</b:Mensagem></b:RetornoMensagem></b:MensagensSucesso>"
                           "<a:AnoSMP>2026</a:AnoSMP><a:NumeroSMP>5001</a:NumeroSMP>")));
    // Takes the record out of the result, which no longer owns it afterwards.
    ContractPtr retorno = r.result.takeContract();
    ASSERT_TRUE(retorno);
    EXPECT_EQ(retorno->type().name, QStringLiteral("RetornoInsereSMP2"));
    EXPECT_TRUE(retorno->boolValue(QStringLiteral("TransacaoOk")));
    EXPECT_TRUE(retorno->array(QStringLiteral("MensagensErro")).isEmpty()); // nil: no messages
    // An empty element counts as present although its list has no items, so isSpecified and
    // isEmpty answer different questions.
    EXPECT_TRUE(retorno->isSpecified(QStringLiteral("MensagensAviso")));
    EXPECT_TRUE(retorno->array(QStringLiteral("MensagensAviso")).isEmpty());
    ASSERT_EQ(retorno->array(QStringLiteral("MensagensSucesso")).size(), 1);
    EXPECT_EQ(retorno->array(QStringLiteral("MensagensSucesso")).at(0).toContract()->string(QStringLiteral("Mensagem")),
        QStringLiteral("SMP inserida"));
    EXPECT_EQ(retorno->intValue(QStringLiteral("NumeroSMP")), 5001);
    EXPECT_EQ(retorno->intValue(QStringLiteral("AnoSMP")), 2026);
    // IdSMP did not come: unspecified, at its default.
    EXPECT_FALSE(retorno->isSpecified(QStringLiteral("IdSMP")));
    // Zero alone cannot tell a missing id from one sent as 0; isSpecified above makes that
    // difference.
    EXPECT_EQ(retorno->longValue(QStringLiteral("IdSMP")), 0);

    // An inherited element in the derived type's namespace is not the service's element: it is left unread.
    const std::shared_ptr<const InterfaceInfo> info = ismpInfo();
    // Matching goes by namespace as well as name. TransacaoOk belongs to B but comes here with
    // prefix a, which is R, so it is skipped without an exception and reading goes on to
    // SMPCancelada.
    CallResult errado = Envelope::readResponse(*info, *info->operation(QStringLiteral("CancelaSMP")),
        answer(QStringLiteral("CancelaSMP"), QStringLiteral("<a:TransacaoOk>true</a:TransacaoOk><a:SMPCancelada>true</a:SMPCancelada>")).toUtf8());
    ContractPtr cancelada = errado.result.takeContract();
    ASSERT_TRUE(cancelada);
    EXPECT_FALSE(cancelada->isSpecified(QStringLiteral("TransacaoOk")));
    // The skipped element leaves a trace in the report, so a reply in the wrong namespace can be
    // told from one that lacks the element.
    EXPECT_EQ(errado.report.unknown.size(), 1) << errado.report.unknown.join(u' ').toStdString();
    EXPECT_TRUE(errado.report.unknown.value(0).endsWith(QStringLiteral("TransacaoOk")));
    EXPECT_TRUE(cancelada->boolValue(QStringLiteral("SMPCancelada")));
}

TEST_F(apisul, the_reply_base_elements_come_first_in_their_own_namespace)
{
    const ContractType &t = apisulRecordType(QStringLiteral("RetornoInsereSMP2"));
    QStringList elementos;
    // Keeps only what follows the last slash of each namespace, enough to tell the base from the
    // derived type in the list below.
    for (const Member &m : t.members)
        elementos << QStringLiteral("%1 %2").arg(t.memberNs(m).section(u'/', -1), m.name);
    EXPECT_EQ(elementos, (QStringList{QStringLiteral("ApisulLog.Modelo.Retorno MensagensErro"),
                             QStringLiteral("ApisulLog.Modelo.Retorno TransacaoOk"),
                             QStringLiteral("ApisulLog.Modelo.Retorno MensagensAviso"),
                             QStringLiteral("ApisulLog.Modelo.Retorno MensagensSucesso"),
                             QStringLiteral("ApisulLog.Integracao.Modelo.Retorno AnoSMP"),
                             QStringLiteral("ApisulLog.Integracao.Modelo.Retorno IdSMP"),
                             QStringLiteral("ApisulLog.Integracao.Modelo.Retorno NumeroSMP")}));
    // A rescheduled point is a point and then its status.
    const ContractType &reprogramado = apisulRecordType(QStringLiteral("SMPPontoReprogramacaoModeloIntegracao2"));
    EXPECT_EQ(reprogramado.members.size(), 24u);
    // What the derived type adds follows everything inherited, just as in the replies, while the
    // first element keeps the point's namespace.
    EXPECT_EQ(reprogramado.members.back().name, QStringLiteral("StatusPonto"));
    EXPECT_EQ(reprogramado.memberNs(reprogramado.members.front()), M);
    // Record types are looked up by the name that ends in 2. A name that fits only the XML element
    // raises an error instead of giving an empty type.
    EXPECT_THROW(apisulRecordType(QStringLiteral("SMPModeloIntegracao")), SoapError); // the element class
}

TEST_F(apisul, the_proxy_goes_to_the_configured_address_or_to_its_description)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // Makes the module look for korva.ini in the temporary folder, so settings on the machine
    // running the test play no part.
    ModuleSettings::setHostFolder(pasta.path());
    struct Caso
    {
        const char *ini; // [ApisulLog] Endereco; null for no file
        bool wsdl;
        const char *url;
        const char *wsdlLocation;
    };
    // Without a file the address falls back to localhost, and so it does for a scheme such as ftp.
    // A closing slash in the setting does not produce a double one before the service path. With
    // wsdl set, the address goes to the description's location and the url stays empty.
    const Caso casos[] = {
        {nullptr, false, "https://localhost/ApisulLog.Integracao.SMP.svc", ""},
        {"https://risco.exemplo:8443/", false, "https://risco.exemplo:8443/ApisulLog.Integracao.SMP.svc", ""},
        {"https://risco.exemplo", true, "", "https://risco.exemplo/ApisulLog.Integracao.SMP.svc?singleWsdl"},
        {"ftp://risco.exemplo", false, "https://localhost/ApisulLog.Integracao.SMP.svc", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ini ? c.ini : "(sem korva.ini)");
        // Drops the file of the previous case; a case without an address has to find none at all.
        QFile::remove(pasta.filePath(QStringLiteral("korva.ini")));
        if (c.ini != nullptr) {
            // The inner block matters: leaving it closes the file and flushes the text to disk
            // before GetISMP reads the settings.
            QFile ini(pasta.filePath(QStringLiteral("korva.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(QByteArray("[ApisulLog]\nEndereco=") + c.ini + "\n");
        }
        HttpRio rio;
        // The empty address asks for the configured one. The caller object is passed in, so its
        // settings can be read afterwards even though the returned proxy is dropped.
        GetISMP(c.wsdl, QString(), &rio);
        EXPECT_EQ(rio.url(), QString::fromLatin1(c.url));
        EXPECT_EQ(rio.wsdlLocation(), QString::fromLatin1(c.wsdlLocation));
        // Service and port choose an endpoint within a description, so they are checked only when
        // the proxy works from one.
        if (c.wsdl) {
            EXPECT_EQ(rio.service(), QStringLiteral("SMP"));
            EXPECT_EQ(rio.port(), QStringLiteral("BasicHttpBinding_ISMP"));
        }
    }
    // Undoes the redirection before the temporary folder is removed, so that later tests do not
    // look for settings there.
    ModuleSettings::setHostFolder(QString());
    // A proxy without a caller object makes its own, with the time limit given.
    const std::shared_ptr<ISMP> proprio = GetISMP(false, QStringLiteral("http://127.0.0.1:1/x"), nullptr, 1234);
    EXPECT_EQ(proprio->rio().options().timeoutMs, 1234);
    EXPECT_EQ(proprio->rio().url(), QStringLiteral("http://127.0.0.1:1/x"));
}

} // namespace
