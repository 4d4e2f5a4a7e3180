/*
 * Checks that the module's SOAP port type and two of its types are registered while the module is
 * loaded, then unloads it within the test and expects nothing left under its name. A flag tells
 * the teardown that the unloading is done.
 */
#include "soap_interfaces/U_TVQ.h"
#include "tests/shell/ModuleFixture.h"

#include "platform/soap/TypeRegistry.h"

#include <gtest/gtest.h>

using namespace korva::globals;
using namespace korva::forms;
using namespace korva::entry_invoice;
using namespace korva::shell;

using namespace korva;

namespace {

class tvq_module : public test::ModuleFixture
{
protected:
    void TearDown() override
    {
        if (!unloaded)
            ModuleFixture::TearDown();
    }
    bool unloaded = false;
};

TEST_F(tvq_module, the_xml_database_port_type_is_registered_while_the_module_is_loaded)
{
    ASSERT_TRUE(soap_interfaces::itvqInfo());
    EXPECT_TRUE(soap::TypeRegistry::instance().find(soap_interfaces::TvqTypesNs, QStringLiteral("NFeStruct")));
    EXPECT_TRUE(soap::TypeRegistry::instance().find(soap_interfaces::TvqTypesNs, QStringLiteral("NFeStructArray")));
    LibExit();
    shell::unload();
    // Stays false when the ASSERT above fails, so the base teardown still runs then.
    unloaded = true;
    dialogs.reset();
    EXPECT_FALSE(soap_interfaces::itvqInfo());
    EXPECT_EQ(soap::TypeRegistry::instance().counts(soap_interfaces::TvqModule).total(), 0);
}

} // namespace
