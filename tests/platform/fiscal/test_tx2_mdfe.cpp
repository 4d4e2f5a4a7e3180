// The MDF-e TX2 converter: each section in its place of the layout 3.00, whatever the order of the text's
// sections; the faults of a text named with their field, manifest and line.
#include "platform/fiscal/Tx2MDFe.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::fiscal;

namespace tx2_mdfe_test {

const QString kChave = QStringLiteral("35261212345678000195580010000001231000001230");

QString base()
{
    return test::tx2Fixture("mdfe_uma_descarga.tx2");
}

// The text with `trecho` put before the line `antes` (or at the end when it is empty).
QString com(const QString &trecho, const QString &antes = QString())
{
    QString t = base();
    if (antes.isEmpty())
        return t + trecho;
    const qsizetype at = t.indexOf(antes + QLatin1Char('\n'));
    EXPECT_GE(at, 0) << antes.toStdString();
    return t.insert(at, trecho);
}

QString semLinha(const QString &linha)
{
    QString t = base();
    t.remove(linha + QLatin1Char('\n'));
    return t;
}

QString xml(const QString &tx2)
{
    return QString::fromUtf8(ConverterTx2MDFe(tx2).xml);
}

// The manifest of one unloading town: its groups in the layout's order, the road modal inside infModal.
TEST(Tx2MDFe, TheManifestOfOneUnloadingTownIsWrittenInTheLayoutsOrder)
{
    const MDFeConvertido m = ConverterTx2MDFe(base());
    EXPECT_EQ(m.chave, kChave);
    EXPECT_EQ(m.idLote, QStringLiteral("77"));
    const QString x = QString::fromUtf8(m.xml);
    EXPECT_TRUE(x.startsWith(QStringLiteral("<MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><infMDFe versao=\"3.00\" Id=\"MDFe") + kChave +
                             QStringLiteral("\"><ide><cUF>35</cUF><tpAmb>2</tpAmb><tpEmit>2</tpEmit><tpTransp>1</tpTransp><mod>58</mod>")))
        << x.left(300).toStdString();
    const QStringList emOrdem = {
        QStringLiteral("<UFFim>SP</UFFim><infMunCarrega><cMunCarrega>3509502</cMunCarrega><xMunCarrega>CAMPINAS</xMunCarrega></infMunCarrega></ide>"),
        QStringLiteral("<emit><CNPJ>12345678000195</CNPJ><IE>110042490114</IE><xNome>FRIGORIFICO BOA CARNE &amp; CIA LTDA</xNome>"),
        QStringLiteral("<infModal versaoModal=\"3.00\"><rodo><infANTT><RNTRC>12345678</RNTRC></infANTT><veicTracao><cInt>T01</cInt>"
                       "<placa>ABC1D23</placa><tara>8500</tara><capKG>25000</capKG><capM3>90</capM3><condutor><xNome>JOSE DA SILVA</xNome>"
                       "<CPF>12345678909</CPF></condutor><tpRod>03</tpRod><tpCar>02</tpCar><UF>SP</UF></veicTracao></rodo></infModal>"),
        QStringLiteral("<infDoc><infMunDescarga><cMunDescarga>3550308</cMunDescarga><xMunDescarga>SAO PAULO</xMunDescarga><infCTe><chCTe>"
                       "35261298765432000199570010000045671000045670</chCTe></infCTe><infNFe><chNFe>35261298765432000199550010000078901000078900"
                       "</chNFe></infNFe></infMunDescarga></infDoc>"),
        QStringLiteral("<prodPred><tpCarga>05</tpCarga><xProd>CARNE BOVINA CONGELADA</xProd><NCM>02023000</NCM><infLotacao><infLocalCarrega>"
                       "<CEP>13000000</CEP></infLocalCarrega><infLocalDescarrega><CEP>01001000</CEP></infLocalDescarrega></infLotacao></prodPred>"),
        QStringLiteral("<tot><qCTe>1</qCTe><qNFe>1</qNFe><vCarga>15320.50</vCarga><cUnid>01</cUnid><qCarga>12500.0001</qCarga></tot>"),
        QStringLiteral("<lacres><nLacre>L-0001</nLacre></lacres><infAdic><infCpl>CARGA REFRIGERADA</infCpl></infAdic></infMDFe></MDFe>"),
    };
    qsizetype at = 0;
    for (const QString &trecho : emOrdem) {
        const qsizetype found = x.indexOf(trecho, at);
        EXPECT_GE(found, at) << trecho.toStdString();
        at = std::max(at, found);
    }
}

// Sections written in the builder's order land where the layout wants them: the CIOT and the toll voucher
// before the contracting party inside infANTT, the combination category after the vouchers, the components
// and instalments inside the payment written before them, the endorsements inside their insurance.
TEST(Tx2MDFe, SectionsOfTheRoadModalAndTheInsuranceLandInTheirGroups)
{
    const QString depois = QStringLiteral(
        "INCLUIRINFCIOT\nCIOT_RODO_3=123456789012\nCNPJ_RODO_161=11222333000181\nSALVARINFCIOT\n"
        "incluircondutor\nXNOME_RODO_13=MARIA SOUZA\nCPF_RODO_14=98765432100\nsalvarcondutor\n"
        "incluirdisp\nCNPJFORN_RODO_25=22333444000162\nCNPJPG_RODO_26=12345678000195\nNCOMPRA_RODO_27=555\nVVALEPED_RODO_71=48.90\n"
        "TPVALEPED_RODO_212=01\nsalvardisp\n"
        "INCLUIRINFCONTRATANTE\nXNOME_210=ATACADO CENTRAL\nCNPJ_RODO_173=33444555000143\nNROCONTRATO_219=C-77\nVCONTRATOGLOBAL_220=9000.00\n"
        "SALVARINFCONTRATANTE\n"
        "incluirseg\nRESPSEG_153=1\nCNPJ_154=12345678000195\nXSEG_156=SEGURADORA UNIAO\nCNPJ_157=44555666000124\nNAPOL_158=AP-9\n"
        "INCLUIRNAVER\nNAVER_159=AV-1\nSALVARNAVER\nINCLUIRNAVER\nNAVER_159=AV-2\nSALVARNAVER\nsalvarseg\n"
        "incluirinfPag\nXNOME_185=ATACADO CENTRAL\nCNPJ_187=33444555000143\nVCONTRATO_189=9000.00\nINDPAG_190=1\nCODBANCO_191=001\n"
        "CODAGENCIA_192=12345\nsalvarinfPag\n"
        "incluirComp\nTPCOMP_194=01\nVCOMP_195=8000.00\nsalvarComp\nincluirComp\nTPCOMP_194=02\nVCOMP_195=1000.00\nsalvarComp\n"
        "incluirinfPrazo\nNPARCELA_197=001\nDVENC_198=2027-01-10\nVPARCELA_199=4500.00\nsalvarinfPrazo\n"
        "incluirinfPrazo\nNPARCELA_197=002\nDVENC_198=2027-02-10\nVPARCELA_199=4500.00\nsalvarinfPrazo\n");
    QString tx2 = com(depois);
    tx2.replace(QStringLiteral("UF_RODO_36=SP\n"), QStringLiteral("UF_RODO_36=SP\nCATEGCOMBVEIC_RODO_213=02\n"));
    const QString x = xml(tx2);
    EXPECT_TRUE(x.contains(QStringLiteral(
        "<rodo><infANTT><RNTRC>12345678</RNTRC><infCIOT><CIOT>123456789012</CIOT><CNPJ>11222333000181</CNPJ></infCIOT><valePed><disp>"
        "<CNPJForn>22333444000162</CNPJForn><CNPJPg>12345678000195</CNPJPg><nCompra>555</nCompra><vValePed>48.90</vValePed><tpValePed>01"
        "</tpValePed></disp><categCombVeic>02</categCombVeic></valePed><infContratante><xNome>ATACADO CENTRAL</xNome><CNPJ>33444555000143"
        "</CNPJ><infContrato><NroContrato>C-77</NroContrato><vContratoGlobal>9000.00</vContratoGlobal></infContrato></infContratante>"
        "<infPag><xNome>ATACADO CENTRAL</xNome><CNPJ>33444555000143</CNPJ><Comp><tpComp>01</tpComp><vComp>8000.00</vComp></Comp><Comp>"
        "<tpComp>02</tpComp><vComp>1000.00</vComp></Comp><vContrato>9000.00</vContrato><indPag>1</indPag><infPrazo><nParcela>001</nParcela>"
        "<dVenc>2027-01-10</dVenc><vParcela>4500.00</vParcela></infPrazo><infPrazo><nParcela>002</nParcela><dVenc>2027-02-10</dVenc>"
        "<vParcela>4500.00</vParcela></infPrazo><infBanc><codBanco>001</codBanco><codAgencia>12345</codAgencia></infBanc></infPag></infANTT>")))
        << x.toStdString();
    // Two drivers in the order of the text, before the tractor's road and body types.
    EXPECT_TRUE(x.contains(QStringLiteral("<condutor><xNome>JOSE DA SILVA</xNome><CPF>12345678909</CPF></condutor><condutor><xNome>MARIA SOUZA"
                                          "</xNome><CPF>98765432100</CPF></condutor><tpRod>03</tpRod>")));
    EXPECT_TRUE(x.contains(QStringLiteral("</infDoc><seg><infResp><respSeg>1</respSeg><CNPJ>12345678000195</CNPJ></infResp><infSeg><xSeg>"
                                          "SEGURADORA UNIAO</xSeg><CNPJ>44555666000124</CNPJ></infSeg><nApol>AP-9</nApol><nAver>AV-1</nAver>"
                                          "<nAver>AV-2</nAver></seg><prodPred>")))
        << x.toStdString();
}

// Two unloading towns: each holds only its own documents, CT-e before NF-e.
TEST(Tx2MDFe, EachUnloadingTownHoldsItsOwnDocuments)
{
    QString tx2 = base();
    tx2.replace(QStringLiteral("salvarinfMunDescarga\n"),
                QStringLiteral("salvarinfMunDescarga\nincluirinfMunDescarga\nCMUNDESCARGA_46=3304557\nXMUNDESCARGA_47=RIO DE JANEIRO\n"
                               "incluirinfNFe\nCHNFE_58=35261298765432000199550010000078911000078916\nsalvarinfNFe\nincluirinfCTe\n"
                               "CHCTE_49=35261298765432000199570010000045681000045685\nsalvarinfCTe\nsalvarinfMunDescarga\n"));
    const QString x = xml(tx2);
    EXPECT_TRUE(x.contains(QStringLiteral(
        "</infNFe></infMunDescarga><infMunDescarga><cMunDescarga>3304557</cMunDescarga><xMunDescarga>RIO DE JANEIRO</xMunDescarga><infCTe>"
        "<chCTe>35261298765432000199570010000045681000045685</chCTe></infCTe><infNFe><chNFe>35261298765432000199550010000078911000078916"
        "</chNFe></infNFe></infMunDescarga></infDoc>")))
        << x.toStdString();
    EXPECT_EQ(x.count(QStringLiteral("<infMunDescarga>")), 2);
}

// Names of fields and sections compare without case; an empty value writes nothing.
TEST(Tx2MDFe, NamesCompareWithoutCaseAndEmptyValuesWriteNothing)
{
    QString tx2 = base();
    tx2.replace(QStringLiteral("CUNID_74=01"), QStringLiteral("cUnid_74=01"));
    tx2.replace(QStringLiteral("incluirlacres\n"), QStringLiteral("INCLUIRLACRES\n"));
    tx2.replace(QStringLiteral("salvarlacres\n"), QStringLiteral("SalvarLacres\n"));
    tx2.replace(QStringLiteral("XBAIRRO_34="), QStringLiteral("XCPL_33=\nXBAIRRO_34="));
    const QString x = xml(tx2);
    EXPECT_TRUE(x.contains(QStringLiteral("<cUnid>01</cUnid>")));
    EXPECT_TRUE(x.contains(QStringLiteral("<lacres><nLacre>L-0001</nLacre></lacres>")));
    EXPECT_FALSE(x.contains(QStringLiteral("xCpl")));
}

// Every fault of the text stops the conversion with the field or section, the manifest and the line.
TEST(Tx2MDFe, AFaultyTextIsRefusedNamingWhatAndWhere)
{
    const QString m = QStringLiteral("Erro no TX2 (MDF-e ") + kChave + QStringLiteral("), linha ");
    const struct
    {
        const char *name;
        QString tx2;
        QString message;
    } cases[] = {
        {"unknown field", com(QStringLiteral("XPTO_999=1\n"), QStringLiteral("salvarenviMDFe")),
         m + QStringLiteral("48: campo desconhecido \"XPTO_999\".")},
        {"field outside its section", com(QStringLiteral("CHCTE_49=1\n"), QStringLiteral("salvarenviMDFe")),
         m + QStringLiteral("48: o campo CHCTE_49 está fora da sua seção (INFCTE).")},
        {"count of paper CT", com(QStringLiteral("QCT_70=2\n"), QStringLiteral("salvarenviMDFe")),
         m + QStringLiteral("48: o campo QCT_70 não existe no leiaute 3.00 do MDF-e.")},
        {"paper NF carried", com(QStringLiteral("incluirinfNF\nNNF_63=10\nsalvarinfNF\n"), QStringLiteral("salvarinfMunDescarga")),
         m + QStringLiteral("62: o leiaute 3.00 do MDF-e não tem o grupo INFNF (documentos em papel): linha \"incluirinfNF\".")},
        {"plate the layout refuses", [] { QString t = base(); return t.replace(QStringLiteral("PLACA_RODO_6=ABC1D23"), QStringLiteral("PLACA_RODO_6=AB-1234")); }(),
         m + QStringLiteral("69: o valor \"AB-1234\" do campo PLACA_RODO_6 não é aceito pelo leiaute: placa de veículo (AB1234, ABC123, ABC1234, "
                            "ABCD123 ou ABC1D23).")},
        {"decimal comma", [] { QString t = base(); return t.replace(QStringLiteral("VCARGA_73=15320.50"), QStringLiteral("VCARGA_73=15320,50")); }(),
         m + QStringLiteral("39: o valor \"15320,50\" do campo VCARGA_73 não é aceito pelo leiaute: valor com até 13 dígitos inteiros e 2 casas "
                            "decimais separadas por ponto.")},
        {"document outside its town", com(QStringLiteral("incluirinfCTe\nCHCTE_49=35261298765432000199570010000045671000045670\nsalvarinfCTe\n"),
                                          QStringLiteral("incluirlacres")),
         m + QStringLiteral("63: a seção INFCTE deve vir dentro da seção INFMUNDESCARGA.")},
        {"section opened inside another", [] { QString t = base(); return t.replace(QStringLiteral("salvarinfCTe\n"), QString()); }(),
         m + QStringLiteral("58: a seção INFNFE deve vir dentro da seção INFMUNDESCARGA.")},
        {"section closed out of turn", [] { QString t = base(); return t.replace(QStringLiteral("salvarinfNFe\n"), QString()); }(),
         m + QStringLiteral("61: \"salvarinfMunDescarga\" sem a seção aberta.")},
        {"section left open", semLinha(QStringLiteral("salvarcondutor")), m + QStringLiteral("77: seção CONDUTOR aberta e não fechada.")},
        {"unknown section", com(QStringLiteral("incluirinfQualquer\nsalvarinfQualquer\n")),
         m + QStringLiteral("81: seção desconhecida \"incluirinfQualquer\".")},
        {"line outside a section", com(QStringLiteral("NLACRE_77=L-2\n")), m + QStringLiteral("81: linha \"NLACRE_77=L-2\" fora de uma seção.")},
        {"layout 4.00", [] { QString t = base(); return t.replace(QStringLiteral("versao=3.00"), QStringLiteral("versao=4.00")); }(),
         m + QStringLiteral("4: versão do leiaute \"4.00\" não suportada (3.00).")},
        {"no driver", [] {
             QString t = base();
             return t.remove(QStringLiteral("incluircondutor\nXNOME_RODO_13=JOSE DA SILVA\nCPF_RODO_14=12345678909\nsalvarcondutor\n"));
         }(),
         QStringLiteral("Erro no TX2 (MDF-e ") + kChave + QStringLiteral("): falta o grupo obrigatório condutor (incluircondutor).")},
        {"a field twice in a section", com(QStringLiteral("XMUNDESCARGA_47=OSASCO\n"), QStringLiteral("incluirinfCTe")),
         m + QStringLiteral("56: o campo xMunDescarga_47 repetido na seção.")},
        {"key without its prefix", [] { QString t = base(); return t.replace(QStringLiteral("ID_3=MDFe"), QStringLiteral("ID_3=NFe")); }(),
         QStringLiteral("Erro no TX2 (MDF-e), linha 6: o campo id_3 deve ser \"MDFe\" seguido da chave de acesso de 44 dígitos; veio \"NFe") + kChave +
             QStringLiteral("\".")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ConverterTx2MDFe(c.tx2);
            ADD_FAILURE() << "converted";
        } catch (const ConversaoTx2Error &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

} // namespace tx2_mdfe_test

namespace tx2_mdfe_test {

// At the edges of what the schema takes: the product without bar code, the old plates, an alphanumeric CNPJ;
// the model other than 58 and a missing application version refused.
TEST(Tx2MDFe, TheEdgesOfTheSchema)
{
    auto trocar = [](const QString &de, const QString &para) {
        QString t = base();
        EXPECT_TRUE(t.contains(de + QLatin1Char('\n'))) << de.toStdString();
        return t.replace(de + QLatin1Char('\n'), para.isEmpty() ? QString() : para + QLatin1Char('\n'));
    };
    const struct
    {
        const char *nome;
        QString tx2;
        const char *contem; // in the XML, or in the refusal when `recusa`
        bool recusa;
    } cases[] = {
        {"product without bar code", trocar(QStringLiteral("NCM_203=02023000"), QStringLiteral("CEAN_202=SEM GTIN\nNCM_203=02023000")),
         "<xProd>CARNE BOVINA CONGELADA</xProd><cEAN>SEM GTIN</cEAN><NCM>", false},
        {"bar code of 13 digits", trocar(QStringLiteral("NCM_203=02023000"), QStringLiteral("CEAN_202=7891234567895\nNCM_203=02023000")),
         "<cEAN>7891234567895</cEAN>", false},
        {"bar code of 9 digits", trocar(QStringLiteral("NCM_203=02023000"), QStringLiteral("CEAN_202=789123456\nNCM_203=02023000")),
         "do campo CEAN_202 não é aceito", true},
        {"plate ABC123", trocar(QStringLiteral("PLACA_RODO_6=ABC1D23"), QStringLiteral("PLACA_RODO_6=ABC123")), "<placa>ABC123</placa>", false},
        {"plate ABCD123", trocar(QStringLiteral("PLACA_RODO_6=ABC1D23"), QStringLiteral("PLACA_RODO_6=ABCD123")), "<placa>ABCD123</placa>", false},
        {"alphanumeric CNPJ", trocar(QStringLiteral("CNPJ_26=12345678000195"), QStringLiteral("CNPJ_26=12ABC34500DE85")),
         "<emit><CNPJ>12ABC34500DE85</CNPJ>", false},
        {"model 57", trocar(QStringLiteral("MOD_8=58"), QStringLiteral("MOD_8=57")),
         "o valor \"57\" do campo MOD_8 não é aceito pelo leiaute: um destes valores: 58.", true},
        {"no model", trocar(QStringLiteral("MOD_8=58"), QString()), "falta o campo obrigatório mod_8.", true},
        {"no application version", trocar(QStringLiteral("VERPROC_17=KORVA 1.0"), QString()), "falta o campo obrigatório verProc_17.", true},
        {"no trip end state", trocar(QStringLiteral("UFFIM_19=SP"), QString()),
         "o esquema nacional recusa o documento gerado; elemento MDFe/infMDFe/ide/infMunCarrega", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nome);
        try {
            const QByteArray x = ConverterTx2MDFe(c.tx2).xml;
            EXPECT_FALSE(c.recusa) << "converted";
            EXPECT_TRUE(x.contains(c.contem)) << x.toStdString();
        } catch (const ConversaoTx2Error &e) {
            EXPECT_TRUE(c.recusa) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.contem))) << e.message().toStdString();
        }
    }
}

} // namespace tx2_mdfe_test
